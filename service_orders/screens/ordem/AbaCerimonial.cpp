/*
 * Shows, checks and stores the ceremony data of the open order. Carrega fills the fields from a
 * list row, and GravaCerimonial sends them to their own stored procedure, then asks the host to
 * refresh the search. The religion key is also kept in the order state shared through Estado,
 * because the list of religions is filled separately and needs to know which one to select. Saving
 * a new order sends these parameters as null, so typed values reach the database through this
 * tab's button alone.
 */
#include "service_orders/screens/ordem/AbaCerimonial.h"

#include "core/Local.h"
#include "core/frames/QueryLista.h"
#include "core/uDM.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "service_orders/Public.h"
#include "service_orders/screens/ordem/ControlesOS.h"
#include "service_orders/screens/ordem/HostOS.h"
#include "service_orders/screens/ordem/ListasOS.h"

#include <QGridLayout>

namespace exq::service_orders {

using namespace controles;

// Estado is a reference into the state object received here, so changes are visible to its other
// users and that object must outlive the tab.
AbaCerimonial::AbaCerimonial(QWidget* pagina, HostOS& host, TEstadoOS& estado)
    : AbaOS(pagina, host, estado), Estado(estado.Cerimonial)
{
    auto* grade = new QGridLayout(pagina);
    // Label and field share a row because the counter advances only when the field is added.
    int linha = 0;
    medtDtCerimonial = Mascara(pagina, "medtDtCerimonial", exq::MaskedEdit::Tipo::Data);
    grade->addWidget(new QLabel(QStringLiteral("Data do Cerimonial"), pagina), linha, 0);
    grade->addWidget(medtDtCerimonial, linha++, 1);
    medtHrCerimonia = Mascara(pagina, "medtHrCerimonia", exq::MaskedEdit::Tipo::Hora);
    grade->addWidget(new QLabel(QStringLiteral("Hora do Cerimonial"), pagina), linha, 0);
    grade->addWidget(medtHrCerimonia, linha++, 1);
    cbbReligiaoCerimonial = Lista(pagina, "cbbReligiaoCerimonial");
    grade->addWidget(new QLabel(QStringLiteral("Religião"), pagina), linha, 0);
    grade->addWidget(cbbReligiaoCerimonial, linha++, 1);
    edtCelebrante = Edit(pagina, "edtCelebrante", 50);
    grade->addWidget(new QLabel(QStringLiteral("Celebrante"), pagina), linha, 0);
    grade->addWidget(edtCelebrante, linha++, 1);
    edtSolicitanteCerimonial = Edit(pagina, "edtSolicitanteCerimonial", 50);
    grade->addWidget(new QLabel(QStringLiteral("Solicitante"), pagina), linha, 0);
    grade->addWidget(edtSolicitanteCerimonial, linha++, 1);
    edtTelSolicitaCerimonial = Edit(pagina, "edtTelSolicitaCerimonial", 50);
    grade->addWidget(new QLabel(QStringLiteral("Telefone"), pagina), linha, 0);
    grade->addWidget(edtTelSolicitaCerimonial, linha++, 1);
    edtCantorCerimonial = Edit(pagina, "edtCantorCerimonial", 50);
    grade->addWidget(new QLabel(QStringLiteral("Cantor"), pagina), linha, 0);
    grade->addWidget(edtCantorCerimonial, linha++, 1);
    edtViolinoCerimonial = Edit(pagina, "edtViolinoCerimonial", 50);
    grade->addWidget(new QLabel(QStringLiteral("Violino"), pagina), linha, 0);
    grade->addWidget(edtViolinoCerimonial, linha++, 1);
    mmoDescricaoCerimonial = Edit(pagina, "mmoDescricaoCerimonial", 250);
    grade->addWidget(new QLabel(QStringLiteral("Descrição"), pagina), linha, 0);
    grade->addWidget(mmoDescricaoCerimonial, linha++, 1);
    btnCerimonial = Botao(pagina, "btnCerimonial", QStringLiteral("Gravar"));
    grade->addWidget(btnCerimonial, linha++, 0, 1, 2);
    // The counter now stands at 10, the first unused row after nine fields and the button. Giving
    // that row the stretch keeps the others together at the top.
    grade->setRowStretch(linha, 1);
    // Qt emits activated for a choice by the user, not for a change made in code, so refilling the
    // list does not overwrite the stored key.
    connect(cbbReligiaoCerimonial, &QComboBox::activated, this,
            [this] { Estado.idReligiaoCerimonial = Chave(cbbReligiaoCerimonial); });
    connect(btnCerimonial, &QPushButton::clicked, this, [this] { btnCerimonialClick(); });
}

void AbaCerimonial::btnCerimonialClick()
{
    GravaCerimonial();
}

// Checks the date first and then the hour, stopping at the first refusal, and calls the procedure
// only after both pass. Returns false on a refusal, on a return value of -1 and on a database
// error, each with a message already shown.
bool AbaCerimonial::GravaCerimonial()
{
    // Returns false itself, so a check can show its message, move the focus and leave in a single
    // statement.
    const auto recusa = [](QWidget* campo, const QString& texto) {
        Local->MSG_OK(texto, true);
        campo->setFocus();
        return false;
    };
    // Stays an invalid QVariant when the date is empty. The hour is not looked at in that case, so
    // an hour typed without a date is ignored.
    QVariant quando;
    if (!medtDtCerimonial->Vazio()) {
        const QVariant dia = medtDtCerimonial->Valor();
        if (!medtDtCerimonial->Valido() || !dia.toDate().isValid())
            return recusa(medtDtCerimonial, QStringLiteral("Informe uma data válida para o Cerimonial."));
        if (medtHrCerimonia->Vazio())
            return recusa(medtHrCerimonia, QStringLiteral("Informe a hora do Cerimonial."));
        // 14:30 parses and is joined with the date; 25:10 gives an invalid QTime and is refused
        // below.
        const QTime hora = QTime::fromString(medtHrCerimonia->Texto(), QStringLiteral("HH:mm"));
        if (!medtHrCerimonia->Valido() || !hora.isValid())
            return recusa(medtHrCerimonia, QStringLiteral("Informe uma hora válida para o Cerimonial."));
        quando = QDateTime(dia.toDate(), hora);
    }
    // Read from the list as it stands now. A key of 7 is sent as 7, while 0 or less is sent as an
    // empty value rather than as a key.
    const int religiao = Chave(cbbReligiaoCerimonial);
    try {
        exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(kSPUfunOS_Cerimonial));
        sp.setParam(QStringLiteral("@idOS"), Host.idOS())
            .setParam(QStringLiteral("@nmUsuarioConectado"), Local->nmLogin)
            .setParam(QStringLiteral("@idUsuarioConectado"), Local->idUsuario)
            .setParam(QStringLiteral("@dtCerimonial"), quando)
            .setParam(QStringLiteral("@idReligiaoCerimonial"), religiao > 0 ? QVariant(religiao) : QVariant())
            .setParam(QStringLiteral("@nmCelebranteCerimonial"), edtCelebrante->text())
            .setParam(QStringLiteral("@nmSolicitanteCerimonial"), edtSolicitanteCerimonial->text())
            .setParam(QStringLiteral("@cdTelSolicitaCerimonial"), edtTelSolicitaCerimonial->text())
            .setParam(QStringLiteral("@nmCantorCerimonial"), edtCantorCerimonial->text())
            .setParam(QStringLiteral("@nmViolinoCerimonial"), edtViolinoCerimonial->text())
            .setParam(QStringLiteral("@dsCerimonial"), mmoDescricaoCerimonial->text());
        sp.ExecProc();
        // The procedure can report failure through its return value without raising an error, so
        // this is tested besides the exception.
        if (sp.Retorno() == -1) {
            Local->MSG_OK(QStringLiteral("Tentativa de inserir falhou!"), true);
            return false;
        }
    } catch (const exq::db::DbError& erro) {
        Local->MSG_OK(QStringLiteral("Tentativa de inserir falhou!\n\n") + erro.text(), true);
        return false;
    }
    // Reached only after a successful call, so a failed one leaves the shared state and the search
    // as they were.
    Estado.idReligiaoCerimonial = religiao;
    Local->MSG_OK(QStringLiteral("Informações Salvas com Sucesso!"), false);
    // The list's row holds the order as the next load shows it.
    Host.RefazBusca();
    return true;
}

// Splits the single stored moment into the date and hour fields. Without a valid one both are
// cleared, so nothing of the order shown before remains.
void AbaCerimonial::Carrega(const TQueryLista& linha)
{
    const auto campo = [&linha](const char* nome) { return linha.FieldByName(QLatin1String(nome)); };
    const QDateTime quando = exq::db::asDateTime(campo("dtCerimonial"));
    medtDtCerimonial->setValor(quando.isValid() ? QVariant(quando.date()) : QVariant());
    medtHrCerimonia->setTexto(quando.isValid() ? quando.time().toString(QStringLiteral("HH:mm")) : QString());
    edtCelebrante->setText(campo("nmCelebranteCerimonial").toString());
    edtSolicitanteCerimonial->setText(campo("nmSolicitanteCerimonial").toString());
    edtTelSolicitaCerimonial->setText(campo("cdTelSolicitaCerimonial").toString());
    edtCantorCerimonial->setText(campo("nmCantorCerimonial").toString());
    edtViolinoCerimonial->setText(campo("nmViolinoCerimonial").toString());
    // Only the key is stored here and the list itself is not touched; MontaReligioes passes the
    // key on when it fills the list. A null column becomes 0.
    Estado.idReligiaoCerimonial = campo("idReligiaoCerimonial").toInt();
    mmoDescricaoCerimonial->setText(campo("dsCerimonial").toString());
}

void AbaCerimonial::Monta()
{
    MontaReligioes();
}

void AbaCerimonial::PreparaInclusao()
{
    // Copies the key the other way, from the list into the state, so a later MontaReligioes works
    // with what the list shows.
    Estado.idReligiaoCerimonial = Chave(cbbReligiaoCerimonial);
}

void AbaCerimonial::MontaReligioes()
{
    // The qualified name is required: this method hides the free function of the same name, and an
    // unqualified call would not compile.
    exq::service_orders::MontaReligioes(cbbReligiaoCerimonial, Estado.idReligiaoCerimonial);
}

void AbaCerimonial::PreencheParametros(exq::db::StoredProc& p, bool inclusao) const
{
    // For an edit no parameter is set, which leaves the ceremony to GravaCerimonial. For a new
    // order the same eight names used there are all sent empty, whatever the fields contain.
    if (!inclusao)
        return;
    for (const char* nome :
         {"@dtCerimonial", "@idReligiaoCerimonial", "@nmCelebranteCerimonial", "@nmSolicitanteCerimonial",
          "@cdTelSolicitaCerimonial", "@nmCantorCerimonial", "@nmViolinoCerimonial", "@dsCerimonial"})
        p.setParam(QLatin1String(nome), QVariant());
}

} // namespace exq::service_orders
