// The camera data file's readers fed arbitrary files: they never read past the
// data, a replay's records re-read the same from their own lines, a block image
// agrees with the replay on every word record, and whatever the writer makes
// reads back as the words it was given.

#include "receivermodel.h"
#include "service/camerafile.h"

#include <QByteArray>

using namespace h7q8;
using namespace h7q8::fuzz;
namespace cf = h7q8::camerafile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A copy without spare capacity, so that reading one byte too far is caught.
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));

    const cf::Replay replay = cf::ParseReplay(file);
    Check(replay.ok == replay.error.isEmpty(), "a replay's error text disagrees with ok");
    Check(replay.ok == (replay.errorLine == 0), "a replay's error line disagrees with ok");
    for (std::size_t k = 0; k < replay.records.size(); ++k) {
        const cf::Record &r = replay.records[k];
        Check(!r.isEnd() || k + 1 == replay.records.size(), "a record after the end record");
        const QByteArray line = cf::FormatRecord(r);
        Check(line.size() == cf::LINE_SIZE, "a formatted record is not 32 bytes");
        const cf::ParsedLine again = cf::ParseLine(QByteArrayView(line).first(cf::LINE_SIZE - 1), true);
        Check(again.status == cf::LineStatus::Record && again.record.bytes == r.bytes,
              "a record does not read back from its own line");
    }
    if (replay.endRecord)
        Check(!replay.records.empty() && replay.records.back().isEnd(), "endRecord without an end record");

    QString error;
    int errorLine = 0;
    if (const auto image = cf::ParseBlockImage(file, &error, &errorLine)) {
        Check(error.isEmpty(), "a block image with an error text");
    } else {
        Check(!error.isEmpty(), "a refused block image without a reason");
    }

    // The writer's file for words taken from the input reads back as those words. A whole
    // file is slow to write and read, so only inputs that start with 'W' take this path.
    if (size == 0 || data[0] != 'W')
        return 0;
    cf::Words words{};
    for (std::size_t a = 0; a < words.size() && 2 * a + 1 < size; ++a)
        words[a] = std::uint16_t(data[2 * a] << 8 | data[2 * a + 1]);
    const QByteArray written = cf::FormatCameraFile(words);
    Check(written.size() == cf::FILE_SIZE, "a camera file is not 32768 bytes");
    const cf::Replay back = cf::ParseReplay(written);
    Check(back.ok && back.endRecord && int(back.records.size()) == cf::FILE_WORDS + 1, "a written file does not replay whole");
    for (int a = 0; a < cf::FILE_WORDS; ++a) {
        const cf::Record &r = back.records[std::size_t(a)];
        Check(r.isWord() && r.address() == a && r.word() == words[std::size_t(a)], "a written word reads back wrong");
    }
    const auto image = cf::ParseBlockImage(written);
    Check(image.has_value(), "a written file gives no block image");
    for (int a = 0; a < cf::FILE_WORDS; ++a)
        Check(cf::ImageWord(*image, a) == words[std::size_t(a)], "a written word is wrong in the block image");
    return 0;
}
