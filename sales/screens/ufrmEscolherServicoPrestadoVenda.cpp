/*
 * Checks what was entered for a performed service of a sale, works out its premiums and leaves the
 * results in the dialog's fields for the caller. btnSalvarClick drives it: it runs the checks for
 * the first vehicle, then for the second if there is one, asks about a vehicle already booked,
 * computes the premiums and, for a daily-rate service, opens the chooser of services to replace. A
 * failed check passes its message and the field concerned to recusa and ends the press with the
 * dialog still open. The premium step relies on a kind of service having been chosen, which is
 * checked first.
 */
#include "sales/screens/ufrmEscolherServicoPrestadoVenda.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/services/MaskedEdit.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "sales/ServicosPrestadosVenda.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace exq::service_orders;

TfrmEscolherServicoPrestadoVenda::TfrmEscolherServicoPrestadoVenda(QWidget* parent)
    : TfrmEscolherServicoPrestado(parent)
{
    setObjectName(QStringLiteral("frmEscolherServicoPrestadoVenda"));
}

// A choice in the list counts only while the list is not hidden; a typed name is accepted in
// either case. isHidden is used because it reports the widget's own state, while isVisible would
// also depend on its parents being shown.
bool TfrmEscolherServicoPrestadoVenda::confereExecutante(const Veiculo& v)
{
    if ((v.cmbExecutante->isHidden() || v.cmbExecutante->ChaveOuZero() <= 0) &&
        v.edtExecutante->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Informe o executante do serviço!"),
                      !v.edtExecutante->isHidden() ? static_cast<QWidget*>(v.edtExecutante) : v.cmbExecutante);
    return true;
}

// Requires all four fields, checks each by its type and only then compares the two moments. An end
// equal to the start passes; only an earlier end is refused.
bool TfrmEscolherServicoPrestadoVenda::conferePeriodo(const Veiculo& v)
{
    struct Campo {
        exq::MaskedEdit* edit;
        const char* nome;
        bool data;
    };
    const Campo campos[] = {{v.EdtDtInicioVeiculo, "Dt. Início", true},
                            {v.EdtHrInicioVeiculo, "Hr. Início", false},
                            {v.EdtDtFimVeiculo, "Dt. Fim", true},
                            {v.EdtHrFimVeiculo, "Hr. Fim", false}};
    for (const Campo& c : campos) {
        const QString texto = c.edit->Texto();
        const QString nome = QString::fromUtf8(c.nome);
        // Looks for a digit instead of an empty text because a masked field can return its
        // separators with nothing typed in.
        if (!std::any_of(texto.cbegin(), texto.cend(), [](QChar ch) { return ch.isDigit(); }))
            return recusa(QStringLiteral("O campo \"%1\" é obrigatório").arg(nome), c.edit);
        if (c.data && !TGeral::ValidaData(texto, true))
            return recusa(QStringLiteral("A data digitada no campo \"%1\" é inválida!").arg(nome), c.edit);
        if (!c.data && !TGeral::ValidaHora(texto, true))
            return recusa(QStringLiteral("A hora digitada no campo \"%1\" é inválida!").arg(nome), c.edit);
    }
    const std::optional<QDateTime> inicio = dataHora(v.EdtDtInicioVeiculo, v.EdtHrInicioVeiculo);
    const std::optional<QDateTime> fim = dataHora(v.EdtDtFimVeiculo, v.EdtHrFimVeiculo);
    // A date and time that cannot be joined into one value are refused with the same message as a
    // reversed period.
    if (!inicio || !fim || *inicio > *fim)
        return recusa(QStringLiteral("A data final não pode ser menor que a data inicial!"), v.EdtDtFimVeiculo);
    return true;
}

// Ends with conferePeriodo, so once this returns true both moments of the vehicle can be read.
// btnSalvarClick depends on that when it compares the two vehicles. The text for a missing vehicle
// is a parameter because it differs between the first and the second.
bool TfrmEscolherServicoPrestadoVenda::confereTraslado(const Veiculo& v, const QString& semVeiculo)
{
    if (v.edtTrasladoDe->text().trimmed().isEmpty())
        return recusa(QStringLiteral("O campo 'DE' é obrigatório"), v.edtTrasladoDe);
    if (v.edtTrasladoPara->text().trimmed().isEmpty())
        return recusa(QStringLiteral("O campo 'PARA' é obrigatório"), v.edtTrasladoPara);
    if (v.edtKmTraslado->Valor() == 0)
        return recusa(QStringLiteral("O campo 'KM' é obrigatório!"), v.edtKmTraslado);
    if (v.cmbVeiculo->ChaveOuZero() <= 0)
        return recusa(semVeiculo, v.cmbVeiculo);
    return conferePeriodo(v);
}

// An incomplete period gives false, so the user is not asked about a booking when there is no
// period to compare.
bool TfrmEscolherServicoPrestadoVenda::VerificaVeiculoOcupado()
{
    const std::optional<QDateTime> inicio = dataHora(V1.EdtDtInicioVeiculo, V1.EdtHrInicioVeiculo);
    const std::optional<QDateTime> fim = dataHora(V1.EdtDtFimVeiculo, V1.EdtHrFimVeiculo);
    if (!inicio || !fim)
        return false;
    return exq::sales::ReservasDoVeiculo(DM->ADOConnection1, V1.cmbVeiculo->ChaveOuZero(), *inicio, *fim,
                                         idServicoPrestadoVenda) > 0;
}

// Starts from the kind's fixed values and lets each rule that applies overwrite them. With 50 and
// 20 from the kind, a band of 80 and 30 and an hourly result of 95, the executor gets 95 and the
// assistant 30. The hourly step must stay after the band step, or the band would replace the
// executor's hourly premium. The outputs may already be changed when it returns false.
bool TfrmEscolherServicoPrestadoVenda::calculaPremios(const Veiculo& v, exq::Money& executante, exq::Money& ajudante)
{
    const TipoServicoPrestado& t = *Tipo();
    auto& conn = DM->ADOConnection1;
    executante = t.vlComissaoExecutante;
    ajudante = t.vlComissaoAjudante;
    const int km = v.edtKmTraslado->Valor();
    if (t.flComissaoPorFaixas) {
        // The distance goes in as typed; do not halve it here, as the band is matched on half of
        // it. If no band fits, the save stops instead of falling back to the kind's values.
        const std::optional<FaixaDePremio> faixa = FaixaDaDistancia(FaixasDePremio(conn, t.idServicoPrestado), km);
        if (!faixa)
            return recusa(QStringLiteral("Nenhuma faixa de premiação do serviço '%1' cobre a metade de %2 km.\nConfira "
                                         "as faixas no cadastro de serviços prestados.")
                              .arg(t.nmServicoPrestado)
                              .arg(km),
                          v.edtKmTraslado);
        executante = faixa->executante;
        ajudante = faixa->ajudante;
    }
    if (t.flComissaoPorHora) {
        // A kind paid by the hour need not be one whose period was checked earlier, so missing
        // moments go in as invalid dates and an empty result is refused below.
        const std::optional<exq::Money> porHora =
            PremioPorHora(HorasDePremio(conn, t.idServicoPrestado),
                          dataHora(v.EdtDtInicioVeiculo, v.EdtHrInicioVeiculo).value_or(QDateTime()),
                          dataHora(v.EdtDtFimVeiculo, v.EdtHrFimVeiculo).value_or(QDateTime()), false);
        if (!porHora)
            return recusa(QStringLiteral("A premiação por hora do serviço '%1' precisa de datas e horas válidas de "
                                         "início e fim.")
                              .arg(t.nmServicoPrestado),
                          v.EdtDtInicioVeiculo);
        executante = *porHora;
    }
    return true;
}

void TfrmEscolherServicoPrestadoVenda::btnSalvarClick()
{
    // Cleared before any check, so a press that stops early does not leave premiums or replaced
    // services from a previous one.
    vlComissaoExecutante = vlComissaoAjudante = exq::Money();
    vlComissaoExecutanteSegundoVeiculo = vlComissaoAjudanteSegundoVeiculo = exq::Money();
    Substituidos.clear();
    const TipoServicoPrestado* t = Tipo();
    if (!t) {
        recusa(QStringLiteral("Informe o serviço prestado!"), cmbServico);
        return;
    }
    if (t->flExigeFilial && V1.cmbPrestadora->ChaveOuZero() <= 0) {
        recusa(QStringLiteral("Informe a filial prestadora do serviço!"), V1.cmbPrestadora);
        return;
    }
    // A kind that may appear once is still accepted when the service being changed already has
    // that kind.
    if (t->flUnico && t->Existe > 0 && t->idServicoPrestado != idServicoPrestado) {
        recusa(QStringLiteral("Serviço prestado já existente na venda!"), cmbServico);
        return;
    }
    if (!confereExecutante(V1))
        return;
    if (t->flTraslado && !confereTraslado(V1, QStringLiteral("Informe o veículo do traslado!")))
        return;
    if (t->flExigeDataHora && !conferePeriodo(V1))
        return;
    // The second vehicle counts only for a new service; when an existing one is changed, the box
    // is ignored.
    const bool segundo = chkSegundoVeiculo->isChecked() && idServicoPrestadoVenda == 0;
    if (segundo) {
        // The panel's branch is asked for as the first vehicle's is: only when the kind needs one
        // (otherwise its list is disabled and the user's branch is stored).
        if (t->flExigeFilial && V2.cmbPrestadora->ChaveOuZero() <= 0) {
            recusa(QStringLiteral("Informe a filial prestadora do serviço!"), V2.cmbPrestadora);
            return;
        }
        if (!confereExecutante(V2))
            return;
        if (t->flTraslado) {
            if (!confereTraslado(V2, QStringLiteral("Informe o veículo do Traslado!")))
                return;
            // Both values can be dereferenced because confereTraslado has just accepted the period
            // of each vehicle.
            const QDateTime fim1 = *dataHora(V1.EdtDtFimVeiculo, V1.EdtHrFimVeiculo);
            const QDateTime inicio2 = *dataHora(V2.EdtDtInicioVeiculo, V2.EdtHrInicioVeiculo);
            // The comparison is strict: if the first vehicle ends at 12:00, a second one starting
            // at 12:00 is refused.
            if (!(inicio2 > fim1)) {
                recusa(QStringLiteral("A Data Inicio do segundo Veiculo Não pode ser Menor que a data/hora fim do "
                                      "primeiro veiculo!"),
                       V2.EdtDtInicioVeiculo);
                return;
            }
            if (V1.cmbVeiculo->ChaveOuZero() == V2.cmbVeiculo->ChaveOuZero()) {
                recusa(QStringLiteral("Foi definido que haverá um segundo Veíclo, Porém foi marcado o mesmo Veiculo!"),
                       V2.cmbVeiculo);
                return;
            }
        }
        if (t->flExigeDataHora && !conferePeriodo(V2))
            return;
    }
    // The tests run from cheap to costly, so the database is asked only when the list is enabled
    // and a vehicle is chosen. A booking is a question and not a refusal: answering yes goes on
    // with the save.
    if (V1.cmbVeiculo->isEnabled() && V1.cmbVeiculo->ChaveOuZero() > 0 && VerificaVeiculoOcupado() &&
        Local->MSG_SIM_NAO(QStringLiteral("Esse veículo já está associado a outra Venda ou OS. Deseja continuar?")) !=
            mrYes)
        return;
    if (!calculaPremios(V1, vlComissaoExecutante, vlComissaoAjudante))
        return;
    if (segundo && !calculaPremios(V2, vlComissaoExecutanteSegundoVeiculo, vlComissaoAjudanteSegundoVeiculo))
        return;
    if (t->flDiaria) {
        // Set before the chooser opens and compared with its marked services below. It is 0 when
        // the executor was typed instead of chosen from the list.
        idPessoaDiaria = V1.cmbExecutante->ChaveOuZero();
        TfrmEscolherServicoDiaria escolha(this);
        escolha.MontaServicos(0, idVenda);
        if (escolha.exec() != mrOk)
            return;
        // Keeps only marked services of the same executor, leaving out the one being edited. The
        // test for a positive key matters because without it a service with no executor key would
        // match an idPessoaDiaria of 0.
        for (const TfrmEscolherServicoDiaria::Marcado& m : escolha.Marcados())
            if (m.idCarreiraExecutante > 0 && m.idCarreiraExecutante == idPessoaDiaria &&
                m.chave != idServicoPrestadoVenda)
                Substituidos << m.chave;
    }
    // Reached only when every step above has passed, so a result of mrOk means the premiums, the
    // branch and the replaced services belong together.
    idFilialPrestadora = t->flExigeFilial ? V1.cmbPrestadora->ChaveOuZero() : Local->idFilialUsuario;
    setModalResult(mrOk);
}
