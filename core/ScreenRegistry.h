#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TfrmSimples;

// The table of screen classes: each subsystem registers its screens from its own folder,
// and the menu and the screen openers find them by class name.
//   EXQ_REGISTER_SCREEN(TfrmCadCausaMortis)
class ScreenRegistry {
public:
    using Factory = std::function<TfrmSimples*()>;
    static void add(const QString& className, Factory factory);
    static bool contains(const QString& className);
    // A new instance without owner; nullptr when no such screen is registered.
    static TfrmSimples* create(const QString& className);
    static QStringList classNames();
};

#define EXQ_REGISTER_SCREEN(ClassName)                                                                                 \
    namespace {                                                                                                        \
    const bool registered_##ClassName =                                                                                \
        (ScreenRegistry::add(QStringLiteral(#ClassName), [] { return static_cast<TfrmSimples*>(new ClassName); }),     \
         true);                                                                                                        \
    }
