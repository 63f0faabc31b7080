#pragma once

#include "core/ufrmSimples.h"

#include <QList>
#include <QPair>
#include <QString>

class QLabel;
class QPushButton;
class QTextEdit;

// "Sobre o Programa": the program's identity and the history of its active versions.
// Typing the word kPalavraDasTags in the window saves the main window's menu items with
// their right codes to a text file the user picks. The window frees itself when closed.
class TfrmSobre : public TfrmSimples {
    Q_OBJECT
public:
    static constexpr const char* kPalavraDasTags = "tag";

    explicit TfrmSobre(QWidget* parent = nullptr);

    // The main window's menu items as (caption, right code), set by the caller.
    QList<QPair<QString, QString>> ItensDoMenu;
    // The characters typed since the window was shown.
    QString Lista;

    QLabel* img1;
    QLabel* lblPrograma;
    QLabel* lblDsSistema;
    QLabel* lblVersao;
    QLabel* lblCopyright;
    QLabel* lblHistorico;
    QTextEdit* redVersoes;
    QPushButton* btnOK;

    // The lines of the export: a heading, an empty line, one line per menu item.
    QStringList LinhasDasTags() const;

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    void qryVersoes();
    void SalvaTags();
};
