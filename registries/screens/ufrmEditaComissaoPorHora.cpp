/*
 * Edits the premium paid for a time range on given weekdays, for the service set in
 * idServicoPrestado. The opener sets that id and, to change an existing row, idRegistro before
 * showing the form; FormShow then loads the row into the fields. The OK button checks both times
 * and the weekday ticks and hands over to Grava, which calls one stored procedure per ticked day.
 * Load and save share one convention: the position of a box in chkDias plus one is the weekday
 * number in the database.
 */
#include "registries/screens/ufrmEditaComissaoPorHora.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "registries/DiasDaSemana.h"
#include "registries/screens/ListaDetalhe.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

#include <exception>

namespace {

// The mask admits only digits around the colon but knows nothing of clock ranges: 99:99 can be
// typed. The check is left to ValidaHora in btnOKClick.
QLineEdit* hora(QWidget* pai, const char* nome)
{
    auto* edt = new QLineEdit(pai);
    edt->setObjectName(QLatin1String(nome));
    edt->setInputMask(QStringLiteral("99:99;_"));
    return edt;
}

TFloatEdt* premio(QWidget* pai, const char* nome)
{
    auto* edt = new TFloatEdt(pai);
    edt->setObjectName(QLatin1String(nome));
    return edt;
}

} // namespace

TfrmEditaComissaoPorHora::TfrmEditaComissaoPorHora(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmEditaComissaoPorHora"));
    setWindowTitle(QStringLiteral("Premiação Por Dia / Hora"));
    auto* layout = new QVBoxLayout(this);
    grbDiaSemana = new QGroupBox(QStringLiteral("Dia da Semana"), this);
    grbDiaSemana->setObjectName(QStringLiteral("grbDiaSemana"));
    auto* dias = new QHBoxLayout(grbDiaSemana);
    // Boxes are appended in the order of diasDaSemana(). FormShow and Grava go by this position,
    // not by the number in the object name, so that list must stay in weekday order.
    for (const exq::registries::DiaDaSemana& dia : exq::registries::diasDaSemana()) {
        auto* chk = new QCheckBox(dia.abreviado, grbDiaSemana);
        chk->setObjectName(QStringLiteral("chkDia%1").arg(dia.numero));
        dias->addWidget(chk);
        chkDias << chk;
    }
    layout->addWidget(grbDiaSemana);

    auto* formulario = new QFormLayout;
    edtHoraInicio = hora(this, "edtHoraInicio");
    edtHoraFim = hora(this, "edtHoraFim");
    edtPremiacao = premio(this, "edtPremiacao");
    edtPremiacaoSobreAviso = premio(this, "edtPremiacaoSobreAviso");
    formulario->addRow(QStringLiteral("Hora Inicio"), edtHoraInicio);
    formulario->addRow(QStringLiteral("Hora Fim"), edtHoraFim);
    formulario->addRow(QStringLiteral("Premiação"), edtPremiacao);
    formulario->addRow(QStringLiteral("Premiação Sobre Aviso"), edtPremiacaoSobreAviso);
    layout->addLayout(formulario);

    const auto botoes = exq::registries::AdicionaBotoesOkCancelar(this, layout);
    btnOK = botoes.ok;
    btnCancelar = botoes.cancelar;
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

// With idRegistro at 0 or below this is an insertion: the fields stay as built and the weekdays
// can be ticked.
void TfrmEditaComissaoPorHora::FormShow()
{
    if (idRegistro <= 0)
        return;
    // An edit addresses one row by its id, so a second ticked day would only run the update again
    // on that same row. Locking the group keeps the loaded day as the single tick.
    grbDiaSemana->setEnabled(false);
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT C.* FROM funServicoPrestadoComissaoPorHora C WHERE C.idRegistro = :id"),
                     {{QStringLiteral(":id"), idRegistro}});
    if (!q.next())
        return;
    // Cuts a time such as 08:30:00 to 08:30, the length that the mask takes.
    edtHoraInicio->setText(q.value(QStringLiteral("hrInicio")).toString().left(5));
    edtHoraFim->setText(q.value(QStringLiteral("hrFim")).toString().left(5));
    edtPremiacao->setValor(exq::db::asMoney(q.value(QStringLiteral("vlComissao"))).toDouble());
    edtPremiacaoSobreAviso->setValor(exq::db::asMoney(q.value(QStringLiteral("vlComissaoSobreAviso"))).toDouble());
    // A stored 3 ticks the box at index 2 and unticks the others. A null day reads as 0 and ticks
    // none.
    const int dia = q.value(QStringLiteral("nnDiaSemana")).toInt();
    for (int i = 0; i < chkDias.size(); ++i)
        chkDias[i]->setChecked(i + 1 == dia);
}

bool TfrmEditaComissaoPorHora::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

// Checks run in the order of start, end, weekdays; the first failure shows its message, moves the
// focus there and leaves the form open. Grava relies on these checks and does not repeat them.
void TfrmEditaComissaoPorHora::btnOKClick()
{
    if (!Local->ValidaHora(edtHoraInicio->text(), true)) {
        Local->MSG_OK(QStringLiteral("A Hora inicial digitada é inválida!"), true);
        edtHoraInicio->setFocus();
        return;
    }
    if (!Local->ValidaHora(edtHoraFim->text(), true)) {
        Local->MSG_OK(QStringLiteral("A Hora Final digitada é inválida!"), true);
        edtHoraFim->setFocus();
        return;
    }
    // Also holds for an edit: a disabled box keeps its tick, so the loaded day counts.
    bool algumDia = false;
    for (const QCheckBox* chk : chkDias)
        algumDia = algumDia || chk->isChecked();
    if (!algumDia) {
        Local->MSG_OK(QStringLiteral("Deve se Informar Pelo Menos um Dia da Semana Para Incluir!"), true);
        grbDiaSemana->setFocus();
        return;
    }
    if (Grava())
        setModalResult(mrOk);
}

// Every ticked weekday in one transaction: a refusal or an error leaves none of them written
// and keeps the editor open.
bool TfrmEditaComissaoPorHora::Grava()
{
    // Decided once for the whole save, since it picks the procedure, the extra id parameter and
    // the error message.
    const bool altera = idRegistro > 0;
    // The pattern needs two digits on each side, so 08:30 parses; text that does not fit would
    // give an invalid QTime.
    const QTime inicio = QTime::fromString(edtHoraInicio->text(), QStringLiteral("HH:mm"));
    const QTime fim = QTime::fromString(edtHoraFim->text(), QStringLiteral("HH:mm"));
    try {
        exq::db::Transaction transacao(DM->ADOConnection1);
        // With the boxes at index 1 and 3 ticked, an insertion calls the procedure twice, with
        // @nnDiaSemana 2 and 4 and the same times and premiums.
        for (int i = 0; i < chkDias.size(); ++i) {
            if (!chkDias[i]->isChecked())
                continue;
            // Built anew for each day, so no parameter or return value carries over from the
            // previous call.
            exq::db::StoredProc sp(DM->ADOConnection1, altera
                                                           ? QStringLiteral("SPUfunServicoPrestadoComissaoPorHora2")
                                                           : QStringLiteral("SPIfunServicoPrestadoComissaoPorHora2"));
            if (altera)
                sp.setParam(QStringLiteral("@idRegistro"), idRegistro);
            sp.setParam(QStringLiteral("@hrInicio"), inicio);
            sp.setParam(QStringLiteral("@hrFim"), fim);
            sp.setParam(QStringLiteral("@vlComissao"),
                        QVariant::fromValue(exq::Money::fromDouble(edtPremiacao->Valor())));
            sp.setParam(QStringLiteral("@nnDiaSemana"), i + 1);
            sp.setParam(QStringLiteral("@idServicoPrestado"), idServicoPrestado);
            sp.setParam(QStringLiteral("@vlComissaoSobreAviso"),
                        QVariant::fromValue(exq::Money::fromDouble(edtPremiacaoSobreAviso->Valor())));
            sp.ExecProc();
            // The procedure reports a refusal by returning -1 instead of raising an error.
            // Throwing sends it down the same path as a database error, past the commit.
            if (sp.Retorno() == -1)
                throw exq::db::DbError(sp.name());
        }
        // Reached only when every ticked day was accepted.
        transacao.commit();
        return true;
    } catch (const std::exception&) {
        Local->MSG_OK(altera ? QStringLiteral("Erro ao Alterar") : QStringLiteral("Erro ao Incluir"), true);
        return false;
    }
}
