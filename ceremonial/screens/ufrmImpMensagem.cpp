/*
 * Finds one occupation of a wake room, lists the messages visitors left there and prints the
 * ticked ones. The search dialog's result sets three keys; MontaQRY fills the captions from them
 * and MontaMensagens rebuilds the list. For a preview, ConfereFiltros asks for at least one tick,
 * ColetaFiltros copies the ticked keys into selecionadas_, and MontaConsultas hands them to the
 * report's statement. The ticks must therefore be collected before the query is built.
 */
#include "ceremonial/screens/ufrmImpMensagem.h"

#include "ceremonial/BuscaSalaOS.h"
#include "ceremonial/screens/ufrmLocalizaFalecidoSalaOS.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/frames/QueryLista.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "core/widgets/Controles.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>

using namespace exq::controles;

EXQ_REGISTER_SCREEN(TfrmImpMensagem)

TfrmImpMensagem::TfrmImpMensagem(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpMensagem"));
    setWindowTitle(QStringLiteral("Impressão de Mensagens"));
    lblOs = Rotulo(this, "lblOs", QStringLiteral("Os"));
    lblFilial = Rotulo(this, "lblFilial", QStringLiteral("Filial"));
    lblFalecido = Rotulo(this, "lblFalecido", QStringLiteral("Falecido"));
    lblSala = Rotulo(this, "lblSala", QStringLiteral("Sala"));
    // Names are shown as they are written, never as markup.
    for (QLabel* rotulo : {lblOs, lblFilial, lblFalecido, lblSala})
        rotulo->setTextFormat(Qt::PlainText);
    lvMensagens = nomeado(new QTreeWidget(this), "lvMensagens");
    lvMensagens->setHeaderLabels({QStringLiteral("Visitante"), QStringLiteral("Contato"), QStringLiteral("Mensagem")});
    // The list is flat, so the space kept for expand arrows is dropped.
    lvMensagens->setRootIsDecorated(false);
    lvMensagens->setSelectionMode(QAbstractItemView::SingleSelection);
    lvMensagens->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvMensagens->setColumnWidth(0, 180);
    lvMensagens->setColumnWidth(1, 140);
    chkMarcaDesmarcaTodos = Caixa(this, "chkMarcaDesmarcaTodos", QStringLiteral("&Marcar / Desmarcar todos"));
    b1 = Botao(this, "b1", QStringLiteral("Localizar Falecido"));
    btnVizualizar = Botao(this, "btnVizualizar", QStringLiteral("Visualizar"));

    // The chosen occupation's captions, the messages to tick, growing with the window, and the
    // row of their box and the buttons.
    exq::reports::FormularioDeFiltros(this)
        .dupla(QStringLiteral("OS:"), lblOs, QStringLiteral("Filial:"), lblFilial)
        .estica()
        .dupla(QStringLiteral("Falecido:"), lblFalecido, QStringLiteral("Sala:"), lblSala)
        .grade()
        .titulo(QStringLiteral("Selecione as Mensagens para Imprimir"))
        .inteiro(lvMensagens)
        .estica()
        .quadros()
        .inteiro(chkMarcaDesmarcaTodos)
        .botao(b1)
        .botao(btnVizualizar)
        .botoesAoLado()
        .MontaLivre();
    resize(720, 460);

    connect(b1, &QPushButton::clicked, this, [this] { btnLocalizarFalecidoClick(); });
    // The signal is clicked, not toggled: it answers the user's own click and stays silent when
    // code changes the box with setChecked.
    connect(chkMarcaDesmarcaTodos, &QCheckBox::clicked, this, [this] { chkMarcaDesmarcaTodosClick(); });
    connect(btnVizualizar, &QPushButton::clicked, this, [this] { btnVizualizarClick(); });
}

// Any way out of the dialog other than mrOk leaves the present occupation, its list and its ticks
// untouched.
void TfrmImpMensagem::btnLocalizarFalecidoClick()
{
    auto dialogo = std::make_unique<TfrmLocalizaFalecidoSalaOS>();
    if (dialogo->exec() != mrOk)
        return;
    // This reference points into the dialog, so the three keys are copied out as strings before
    // the dialog is destroyed below. Reading qry after the reset would touch freed memory.
    const TQueryLista& qry = *dialogo->qry;
    idFalecido = qry.FieldByName(QStringLiteral("idPessoaFalecida")).toString().trimmed();
    idOs = qry.FieldByName(QStringLiteral("idOS")).toString().trimmed();
    idSalaOS = qry.FieldByName(QStringLiteral("idSalaOS")).toString().trimmed();
    dialogo.reset();
    MontaQRY();
}

// Works from the three keys as text: toInt turns each into a number, and an empty or non-numeric
// text into 0. The captions need all three keys, while the messages depend on idSalaOS alone.
void TfrmImpMensagem::MontaQRY()
{
    // The labels show the chosen occupation, whatever other rooms the order took.
    const exq::reports::ComandoSql c =
        exq::salas::OcupacaoDoFalecido(idOs.toInt(), idFalecido.toInt(), idSalaOS.toInt());
    exq::db::Query q(DM->ADOConnection1, c.sql, c.params);
    if (q.next()) {
        lblOs->setText(q.text(QStringLiteral("cdOS")));
        lblFalecido->setText(q.text(QStringLiteral("nmFalecido")).trimmed());
        lblSala->setText(q.text(QStringLiteral("nnSala")));
        lblFilial->setText(q.text(QStringLiteral("nmFilial")).trimmed());
    }
    MontaMensagens();
}

// Rebuilds the list from nothing, so ticks made on an earlier occupation never carry over: clear
// deletes the old items and each new one starts unticked.
void TfrmImpMensagem::MontaMensagens()
{
    lvMensagens->clear();
    const exq::reports::ComandoSql c = exq::salas::MensagensDaOcupacao(idSalaOS.toInt());
    exq::db::Query q(DM->ADOConnection1, c.sql, c.params);
    while (q.next()) {
        // Visitors' texts come from outside: shown as plain text, never interpreted.
        auto* item =
            new QTreeWidgetItem(lvMensagens, {q.text(QStringLiteral("nmPresente")), q.text(QStringLiteral("dsContato")),
                                              q.text(QStringLiteral("dsMsg"))});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Setting a state is what makes the box appear; an item with no check state shows none.
        item->setCheckState(0, Qt::Unchecked);
        // The message's key travels with the row, out of sight, on column 0.
        // MontaMensagensSelecionadas reads it back from the same column and role, so the two must
        // change together.
        item->setData(0, Qt::UserRole, q.integer(QStringLiteral("idAutoAtendimento")));
    }
}

void TfrmImpMensagem::chkMarcaDesmarcaTodosClick()
{
    // By the time clicked arrives the box already holds its new state, so that state is copied to
    // the rows as it is. Rows ticked one by one before are overwritten.
    const Qt::CheckState estado = chkMarcaDesmarcaTodos->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < lvMensagens->topLevelItemCount(); ++i)
        lvMensagens->topLevelItem(i)->setCheckState(0, estado);
}

void TfrmImpMensagem::btnVizualizarClick()
{
    Visualizar();
}

// Gathers the ticked keys in two forms, a list of integers for MontaConsultas and a text. Both are
// emptied first, or a second preview would add its keys to those of the first.
void TfrmImpMensagem::MontaMensagensSelecionadas()
{
    selecionadas_.clear();
    idAutoAtendimentoLista.clear();
    for (int i = 0; i < lvMensagens->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvMensagens->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            continue;
        const int chave = item->data(0, Qt::UserRole).toInt();
        selecionadas_ << chave;
        idAutoAtendimentoLista += QString::number(chave) + QStringLiteral(", ");
    }
    // The closing 0 follows the last separator, so the text never ends in a comma. Key 12 alone
    // gives "12, 0", and no tick at all gives "0".
    idAutoAtendimentoLista += QStringLiteral("0");
}

QString TfrmImpMensagem::Modelo() const
{
    return QStringLiteral("MensagemSalaOS.fr3");
}

// Stops at the first ticked row. With none ticked, or an empty list, it refuses with a message
// tied to the list and returns false.
bool TfrmImpMensagem::ConfereFiltros()
{
    for (int i = 0; i < lvMensagens->topLevelItemCount(); ++i)
        if (lvMensagens->topLevelItem(i)->checkState(0) == Qt::Checked)
            return true;
    Recusa(lvMensagens, QStringLiteral("Marque pelo menos uma mensagem para exibir!"), true);
    return false;
}

void TfrmImpMensagem::ColetaFiltros()
{
    MontaMensagensSelecionadas();
}

// Uses the same function that filled the list on screen, this time with the ticked keys as well.
// It relies on selecionadas_ being fresh from ColetaFiltros.
QList<exq::reports::ReportScreen::Consulta> TfrmImpMensagem::MontaConsultas()
{
    return {{QStringLiteral("qryMsg"), QStringLiteral("MensagemSalaOS"),
             exq::salas::MensagensDaOcupacao(idSalaOS.toInt(), selecionadas_)}};
}

void TfrmImpMensagem::DefineVariaveis(exq::report::Report& relatorio)
{
    // The name is taken from the caption, so the report shows the same trimmed text as the screen.
    relatorio.setVariable(QStringLiteral("Falecido"), exq::report::Report::quoted(lblFalecido->text()));
}

QList<exq::report::ExportFormat> TfrmImpMensagem::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Jpeg};
}
