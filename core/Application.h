#pragma once

#include <QApplication>
#include <QIcon>

// The application object. Any error that no handler caught is shown as
// "ACONTECEU UM ERRO: " and its text, and the program goes on.
class TExequorioApplication : public QApplication {
public:
    TExequorioApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    static void MostraErro(const QString& text);
    // Qt's own texts (the edits' context menu, the file, print and page-setup dialogs, the MDI
    // menu) in Brazilian Portuguese, from the system's Qt translations; false when missing.
    static bool CarregaTraducoesDoQt();
    // The program's own icon (every window's, the about window's).
    static QIcon IconeDoPrograma();
    // A start that cannot go on: the reason goes to the standard error and, where a window can
    // be seen, into a message window; gives the program's exit code.
    static int FalhaAoIniciar(const QString& text);
    // False on the platforms that draw nowhere (offscreen, minimal): nobody would see a window.
    static bool JanelasVisiveis();
};
