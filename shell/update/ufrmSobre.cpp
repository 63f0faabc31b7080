/*
 * Shows who the program is and lists its active versions, newest first, and hides an export of the
 * main window's menu behind a typed word. FormShow() fills the labels from Local and has
 * qryVersoes() build the history as formatted text. FormKeyDown() gathers typed characters in
 * Lista and calls SalvaTags() when they spell the word; SalvaTags() writes what LinhasDasTags()
 * makes of ItensDoMenu. The caller has to fill ItensDoMenu before that, or the file holds only its
 * heading.
 */
#include "shell/update/ufrmSobre.h"

#include "core/DialogService.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/uDM.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

TfrmSobre::TfrmSobre(QWidget* parent)
    : TfrmSimples(parent), img1(new QLabel), lblPrograma(new QLabel), lblDsSistema(new QLabel), lblVersao(new QLabel),
      lblCopyright(new QLabel), lblHistorico(new QLabel(QStringLiteral("Histórico das versões:"))),
      redVersoes(new QTextEdit), btnOK(new QPushButton(QStringLiteral("OK")))
{
    setObjectName(QStringLiteral("frmSobre"));
    setWindowTitle(QStringLiteral("Sobre o Programa"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    img1->setObjectName(QStringLiteral("img1"));
    lblPrograma->setObjectName(QStringLiteral("lblPrograma"));
    lblDsSistema->setObjectName(QStringLiteral("lblDsSistema"));
    lblVersao->setObjectName(QStringLiteral("lblVersao"));
    lblCopyright->setObjectName(QStringLiteral("lblCopyright"));
    lblHistorico->setObjectName(QStringLiteral("lblHistorico"));
    redVersoes->setObjectName(QStringLiteral("redVersoes"));
    redVersoes->setReadOnly(true);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    QFont programa = lblPrograma->font();
    programa.setBold(true);
    programa.setPointSize(programa.pointSize() + 6);
    lblPrograma->setFont(programa);

    auto* identidade = new QGridLayout;
    identidade->addWidget(img1, 0, 0, 4, 1, Qt::AlignTop);
    identidade->addWidget(lblPrograma, 0, 1);
    identidade->addWidget(lblDsSistema, 1, 1);
    identidade->addWidget(lblVersao, 2, 1);
    identidade->addWidget(lblCopyright, 3, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(identidade);
    layout->addWidget(lblHistorico);
    layout->addWidget(redVersoes, 1);
    layout->addLayout(botoes);
    resize(520, 440);
    // The result is set before Close(), because closing frees the window. Closing with Escape does
    // not set mrOk.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        setResult(mrOk);
        Close();
    });
}

void TfrmSobre::FormShow()
{
    // Characters typed during an earlier showing must not count towards the word.
    Lista.clear();
    lblPrograma->setText(Local->nmSistema);
    QPalette cor = lblPrograma->palette();
    cor.setColor(QPalette::WindowText, Local->CorSistema);
    lblPrograma->setPalette(cor);
    lblDsSistema->setText(Local->dsSistema);
    lblVersao->setText(QStringLiteral("Versão: ") + Local->Versao);
    lblCopyright->setText(Local->Copyright);
    // An application without an icon leaves img1 empty.
    const QIcon icone = QApplication::windowIcon();
    if (!icone.isNull())
        img1->setPixmap(icone.pixmap(48, 48));
    qryVersoes();
}

void TfrmSobre::qryVersoes()
{
    // The four parts are sorted as separate columns, so the first one that differs decides the
    // order. Unlike the welcome window, this one lists only rows with flAtiva = 1.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT V.nnVersao1, V.nnVersao2, V.nnVersao3, V.nnVersao4, V.dsVersao "
                                    "FROM segVersaoSistema V JOIN segSistema S ON S.idSistema = V.idSistema "
                                    "WHERE fnFold(S.nmSistema) = fnFold(:nmSistema) AND V.flAtiva = 1 "
                                    "ORDER BY V.nnVersao1 DESC, V.nnVersao2 DESC, V.nnVersao3 DESC, V.nnVersao4 DESC"),
                     {{":nmSistema", Local->nmSistema}});
    // Emptied first, so that a second showing does not append the history again.
    redVersoes->clear();
    QTextCursor cursor(redVersoes->document());
    QTextCharFormat titulo;
    titulo.setFontWeight(QFont::Bold);
    titulo.setFontPointSize(11);
    QTextCharFormat texto;
    texto.setFontPointSize(10);
    bool primeira = true;
    // An empty document already has one block, and the first line goes into it. Each later line
    // opens its own block; without the flag the history would start with an empty line.
    auto linha = [&](const QString& conteudo, const QTextCharFormat& formato) {
        if (!primeira)
            cursor.insertBlock(QTextBlockFormat(), formato);
        primeira = false;
        cursor.setCharFormat(formato);
        cursor.insertText(conteudo, formato);
    };
    while (q.next()) {
        const QString numero = QStringList{QString::number(q.integer(QStringLiteral("nnVersao1"))),
                                           QString::number(q.integer(QStringLiteral("nnVersao2"))),
                                           QString::number(q.integer(QStringLiteral("nnVersao3"))),
                                           QString::number(q.integer(QStringLiteral("nnVersao4")))}
                                   .join(u'.');
        linha(QStringLiteral("Versão ") + numero, titulo);
        for (const QString& parte : q.text(QStringLiteral("dsVersao")).split(u'\n'))
            linha(parte, texto);
        linha(QStringLiteral(" "), texto);
    }
    // Brings the newest version into view, whatever the length of the history.
    redVersoes->moveCursor(QTextCursor::Start);
    redVersoes->verticalScrollBar()->setValue(0);
}

QStringList TfrmSobre::LinhasDasTags() const
{
    // An item "Clientes" with code "12" becomes "Clientes - ", a tab and "12".
    QStringList linhas{QStringLiteral("LISTA DE TAGS DA JANELA PRINCIPAL"), QString()};
    for (const auto& [titulo, codigo] : ItensDoMenu)
        linhas << titulo + QStringLiteral(" - \t") + codigo;
    return linhas;
}

void TfrmSobre::SalvaTags()
{
    QString arquivo = exq::DialogService::current().pickSaveFile(QStringLiteral("Salvar Arquivo de Tags"), QString(),
                                                                 QStringLiteral("Arquivo de Texto (*.TXT)"));
    // An empty name means that no file was chosen, and nothing is written.
    if (arquivo.isEmpty())
        return;
    // "menu" becomes "menu.TXT", while "menu.csv" keeps its own suffix.
    if (QFileInfo(arquivo).suffix().isEmpty())
        arquivo += QStringLiteral(".TXT");
    // QSaveFile replaces the chosen file only in commit(), so a failed write leaves an existing
    // file as it was.
    QSaveFile saida(arquivo);
    // The steps run in this order and stop at the first failure; each of them ends in the same
    // message.
    if (!saida.open(QIODevice::WriteOnly | QIODevice::Text) ||
        saida.write((LinhasDasTags().join(u'\n') + u'\n').toUtf8()) < 0 || !saida.commit())
        Local->MSG_OK(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo), true);
}

bool TfrmSobre::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    const QString texto = event->text();
    // Keys without printable text, such as Shift, Enter or Backspace, leave Lista unchanged, so a
    // typing mistake cannot be taken back until the window is shown again.
    if (!texto.isEmpty() && texto.at(0).isPrint()) {
        Lista += texto;
        // The whole of Lista must equal the word, case included: "xtag" and "Tag" do not match.
        // One more character after "tag" ends the match, so the export runs at most once per
        // showing.
        if (Lista == QLatin1String(kPalavraDasTags))
            SalvaTags();
    }
    // The key still goes to the base class, even when it completed the word.
    return TfrmSimples::FormKeyDown(event);
}

void TfrmSobre::FormClose(TCloseAction& action)
{
    action = TCloseAction::caFree;
}

EXQ_REGISTER_SCREEN(TfrmSobre)
