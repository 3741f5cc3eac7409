// The settings profile reader fed arbitrary files: it never reads past the
// data, it refuses with a reason or accepts only values in range, and what it
// accepts writes out and reads back as the same settings.

#include "receivermodel.h"
#include "settings/profile.h"

#include <QByteArray>

using namespace h7q8;
using namespace h7q8::fuzz;
namespace st = h7q8::settings;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A copy without spare capacity, so that reading one byte too far is caught.
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    const st::ProfileRead read = st::ReadProfile(file);
    Check(bool(read.profile) == read.error.isEmpty(), "a profile's error text disagrees with its verdict");
    if (!read.profile)
        return 0;
    for (const st::ProfileEntry &e : read.profile->entries) {
        QString why;
        const auto again = st::Parse(*e.setting, st::Format(*e.setting, e.value), why);
        Check(again && *again == e.value, "an accepted value does not read back from its own text");
    }
    const st::ProfileRead back = st::ReadProfile(st::WriteProfile(*read.profile));
    Check(bool(back.profile), "a written profile is refused");
    Check(back.profile->entries.size() == read.profile->entries.size(), "a written profile lost settings");
    for (std::size_t k = 0; k < back.profile->entries.size(); ++k)
        Check(back.profile->entries[k].setting == read.profile->entries[k].setting
                  && back.profile->entries[k].value == read.profile->entries[k].value,
              "a written profile reads back different");
    return 0;
}
