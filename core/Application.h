#pragma once

#include <QApplication>

// The application object. Any error that no handler caught is shown as
// "ACONTECEU UM ERRO: " and its text, and the program goes on.
class TExequorioApplication : public QApplication {
public:
    TExequorioApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    static void MostraErro(const QString& text);
};
