/*
 * Loads the notes stored for exactly the running version and remembers on the workstation that
 * they were announced. FormShow() fills the window through qryVersoes(), which takes its lines
 * from Novidades(). FormClose() writes the version under kChave, in the section named after the
 * system, and DeveMostrar() later compares that same entry with the running version. Local and the
 * connection in DM must be ready before the window is shown.
 */
#include "shell/update/ufrmBoasVindas.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/uDM.h"
#include "platform/db/Query.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// DeveMostrar() reads this key and FormClose() writes it; a change here makes every workstation
// see the notes once more.
const QString kChave = QStringLiteral("MensagemUltimaVersao");
}

TfrmBoasVindas::TfrmBoasVindas(QWidget* parent)
    : TfrmSimples(parent), lblEstaVersao(new QLabel(QStringLiteral("Esta é a versão nº"))), lblVersao(new QLabel),
      lblTitulo(new QLabel(QStringLiteral("Novidades desta versão"))),
      lblDica(new QLabel(QStringLiteral("Para ver as alterações das versões anteriores, clique no menu \"Ajuda\" e "
                                        "depois em \"Sobre...\"."))),
      redVersoes(new QTextEdit), btnFechar(new QPushButton(QStringLiteral("&Fechar")))
{
    setObjectName(QStringLiteral("frmBoasVindas"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lblEstaVersao->setObjectName(QStringLiteral("lblEstaVersao"));
    lblVersao->setObjectName(QStringLiteral("lblVersao"));
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblDica->setObjectName(QStringLiteral("lblDica"));
    lblDica->setWordWrap(true);
    redVersoes->setObjectName(QStringLiteral("redVersoes"));
    redVersoes->setReadOnly(true);
    redVersoes->setStyleSheet(QStringLiteral("QTextEdit { background: #F9F9F9; }"));
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    QFont titulo = lblTitulo->font();
    titulo.setBold(true);
    titulo.setPointSize(titulo.pointSize() + 4);
    lblTitulo->setFont(titulo);

    auto* versao = new QHBoxLayout;
    versao->addWidget(lblEstaVersao);
    versao->addWidget(lblVersao);
    versao->addStretch();
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitulo);
    layout->addLayout(versao);
    layout->addWidget(redVersoes, 1);
    layout->addWidget(lblDica);
    layout->addLayout(botoes);
    resize(560, 420);
    connect(btnFechar, &QPushButton::clicked, this, [this] { Close(); });
}

bool TfrmBoasVindas::DeveMostrar(const TGeral& sessao)
{
    return !sessao.Ini || sessao.Ini->ReadString(sessao.nmSistema, kChave) != sessao.Versao;
}

void TfrmBoasVindas::FormShow()
{
    setWindowTitle(Local->nmSistema);
    QPalette cor = lblTitulo->palette();
    cor.setColor(QPalette::WindowText, Local->CorSistema);
    lblTitulo->setPalette(cor);
    lblVersao->setText(Local->Versao);
    // A window's geometry is in screen coordinates, as move() expects here. Without a parent the
    // position is left to the window system.
    if (QWidget* principal = parentWidget())
        move(principal->window()->geometry().center() - rect().center());
    qryVersoes();
    btnFechar->setFocus();
}

QStringList TfrmBoasVindas::Novidades()
{
    // All four numbers must match, so notes of neighbouring versions stay out. A part that is not
    // a number becomes 0 through toInt().
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT V.dsVersao FROM segVersaoSistema V "
                                    "JOIN segSistema S ON S.idSistema = V.idSistema "
                                    "WHERE fnFold(S.nmSistema) = fnFold(:nmSistema) AND V.nnVersao1 = :v1 "
                                    "AND V.nnVersao2 = :v2 AND V.nnVersao3 = :v3 AND V.nnVersao4 = :v4 "
                                    "ORDER BY V.idVersaoSistema"),
                     {{":nmSistema", Local->nmSistema},
                      {":v1", Local->nnVersao1.toInt()},
                      {":v2", Local->nnVersao2.toInt()},
                      {":v3", Local->nnVersao3.toInt()},
                      {":v4", Local->nnVersao4.toInt()}});
    QStringList linhas;
    while (q.next()) {
        // Blank notes are skipped; the others are each followed by a line holding one space. Notes
        // "A" and "B" give "A", " ", "B", " ".
        const QString nota = q.text(QStringLiteral("dsVersao"));
        if (!nota.trimmed().isEmpty())
            linhas << nota << QStringLiteral(" ");
    }
    return linhas;
}

void TfrmBoasVindas::qryVersoes()
{
    // Plain text, so that markup characters in a note appear as typed.
    redVersoes->setPlainText(Novidades().join(u'\n'));
}

bool TfrmBoasVindas::FormKeyDown(QKeyEvent* event)
{
    // Escape closes as btnFechar does and is not passed on to the base class.
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

void TfrmBoasVindas::FormClose(TCloseAction& action)
{
    if (Local && Local->Ini)
        Local->Ini->WriteString(Local->nmSistema, kChave, Local->Versao);
    action = TCloseAction::caFree;
}

EXQ_REGISTER_SCREEN(TfrmBoasVindas)
