#pragma once

#include "core/ufrmSimples.h"

#include <QStringList>

class QLabel;
class QPushButton;
class QTextEdit;
class TGeral;

// "Novidades desta versão": what is new in the running version. The main window shows it
// after a login when DeveMostrar() says so, and from the menu "Novidades". Closing it
// records the version in Config.ini ([<nmSistema>] MensagemUltimaVersao), so each
// workstation sees it once per version. The window frees itself when closed.
class TfrmBoasVindas : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmBoasVindas(QWidget* parent = nullptr);

    // True when this workstation has not yet announced the running version.
    static bool DeveMostrar(const TGeral& sessao);
    // The notes of the running version, oldest first; none: there is nothing to show.
    static QStringList Novidades();

    QLabel* lblEstaVersao;
    QLabel* lblVersao;
    QLabel* lblTitulo;
    QLabel* lblDica;
    QTextEdit* redVersoes;
    QPushButton* btnFechar;

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    void qryVersoes();
};
