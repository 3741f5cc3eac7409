#pragma once
// The one way a control is found by its name: the window's index of named
// controls, made in one walk once every page is built, for what must be
// reached across pages (the common decoder, a page's reply reaching another's
// controls). Every name asked for is checked: a name nobody built, or a control
// of another kind than the one asked for, is reported once through the
// logging category "h7q8.controls" in every build, and kept for tests.

#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace h7q8 {

Q_DECLARE_LOGGING_CATEGORY(lcControls)

class ControlIndex
{
public:
    explicit ControlIndex(QObject *root) : m_root(root) {}

    // Takes every named object of the window in one walk: a search of the
    // whole window per name would fall between a reply and the next command.
    // Names not found then are searched for when asked.
    void build();

    // The control named `name` in the window, of kind T; null, and reported,
    // when there is none or it is of another kind.
    template <class T> T *find(const QString &name) const
    {
        QObject *found = object(name);
        T *typed = qobject_cast<T *>(found);
        if (!typed)
            reportLookup(found, name, T::staticMetaObject.className());
        return typed;
    }

    // The same on `scope`'s tree only, for a builder that places one control
    // in another by name, or the window finding a page's load panel.
    template <class T> static T *within(const QObject *scope, const QString &name)
    {
        if (T *typed = scope ? scope->findChild<T *>(name) : nullptr)
            return typed;
        reportLookup(scope ? scope->findChild<QObject *>(name) : nullptr, name,
                     T::staticMetaObject.className());
        return nullptr;
    }

    // Records a name asked for but not built, once.
    static void reportMissing(const QString &name);
    // Everything reported so far: names not built, and "name (a X, not a Y)"
    // for a control of the wrong kind.
    static QStringList report();

private:
    QObject *object(const QString &name) const;
    void indexChildren(const QObject *parent);
    // `found` is what stands under `name`, or null; `wanted` the kind asked for.
    static void reportLookup(const QObject *found, const QString &name, const char *wanted);
    static void record(const QString &entry);

    QObject *m_root;
    mutable QHash<QString, QPointer<QObject>> m_cache;
};

} // namespace h7q8
