/*
 * Applies a funeral plan's contract to the service order: it checks the contract typed, decides
 * the order type from the deceased's waiting period or promotion, and works out the credit.
 * Leaving the contract field stores the promotion in the shared order state, and EscolheFalecido
 * later reads it to choose between the two ways of deciding the type. Both ways end in
 * AplicaTipoDecidido, which sets the type, shows the credit and lets the cause of death adjust it.
 * Separate checks, run around the save, warn of the contract's status, open rentals and unpaid
 * orders.
 */
#include "service_orders/screens/ordem/ContratoOS.h"

#include "core/Local.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "core/widgets/QueryCombo.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "service_orders/Carencia.h"
#include "service_orders/RegrasContrato.h"
#include "service_orders/screens/dialogos/DialogosOS.h"
#include "service_orders/screens/dialogos/ufrmLocalizaCliente.h"
#include "service_orders/screens/dialogos/ufrmMensagensNOVO.h"
#include "service_orders/screens/ordem/ChavesOS.h"
#include "service_orders/screens/ordem/ControlesOS.h"
#include "service_orders/screens/ordem/HostOS.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace exq::service_orders {

namespace {

// The whole class works on this one connection, which is why the transaction in
// AtualizaCarenciaENascimento covers the procedures run inside it.
exq::db::Connection& conexao()
{
    return DM->ADOConnection1;
}

// Refuses a procedure's work that answered anything but success.
void exigeSucesso(const exq::db::StoredProc& sp)
{
    // Success is exactly 1, so an answer of 0 or -1 becomes an exception that names the procedure
    // and its answer and keeps the caller from reaching its commit.
    if (sp.Retorno() != 1)
        throw exq::db::DbError(QStringLiteral("%1 não gravou (retorno %2).").arg(sp.name()).arg(sp.Retorno()));
}

} // namespace

ContratoOS::ContratoOS(HostOS& host, const TEstadoOS& estado, EstadoOrdem& ordem, Campos campos, Acoes acoes,
                       QObject* parent)
    : QObject(parent), Host(host), E(estado), Estado(ordem), C(campos), A(std::move(acoes))
{
}

// Read from the field at each call and not kept, since callbacks such as A.TornaParticular run
// between one use and the next.
QString ContratoOS::Numero() const
{
    return C.edtCdContrato->text().trimmed();
}

// State and field are written together so that the credit on screen and the one in the order state
// stay equal. Credit changes in this class go through here.
void ContratoOS::MostraCredito(exq::Money credito)
{
    Estado.vlCredito = credito;
    C.EdtVlCredito->setText(credito.toString());
}

// Checks the contract when its field is left. No number just sets the destination branch, an
// unknown one takes the focus back, and a known one goes through the overdue and status rules
// before its warnings, messages and promotion are read.
void ContratoOS::edtCdContratoExit()
{
    const QString numero = Numero();
    if (numero.isEmpty()) {
        A.DefineFilialDestino();
        return;
    }
    const contrato::Contrato lido = contrato::Le(conexao(), numero);
    if (!lido.existe) {
        Local->MSG_OK(QStringLiteral("Contrato inexistente."), false);
        C.edtCdContrato->setFocus();
        return;
    }
    if (lido.idStatus == kContratoAtivo || lido.idStatus == kContratoAtivoRestrito) {
        const int vencidas = contrato::QtdVencidas(conexao(), numero);
        // Up to three overdue instalments pass without a word, exactly four abandon the edit, and
        // five or more turn the order into a private one but let the method go on.
        if (vencidas > 4) {
            Local->MSG_OK(QStringLiteral("Cliente Inadimplente com ") + QString::number(vencidas) +
                              QStringLiteral(" Em Aberto! Proceda com uma Venda PARTICULAR"),
                          false);
            A.TornaParticular();
        } else if (vencidas == 4) {
            Local->MSG_OK(QStringLiteral("Este Contrato Encontra-se inadimplente com 4 Em Aberto!\nporém ainda ativo, "
                                         "realize o pagamento das parcelas em aberto para que seja dado sequência a "
                                         "abertura da Ordem de Serviço."),
                          false);
            // The edit is abandoned: nothing of the contract goes on.
            Host.Cancela();
            return;
        }
    } else {
        Local->MSG_OK(QStringLiteral("Cliente com contrato cancelado ou suspenso! Proceda com uma venda PARTICULAR"),
                      false);
        A.TornaParticular();
    }
    A.cmbTipoOSClick();
    // The number is asked for again because the callbacks above have run since it was first read.
    if (!Numero().isEmpty())
        VerificaAlteracaoContratual();
    A.DefineFilialDestino();
    ExibeMensagensContrato();
    const contrato::Promocao promocao = contrato::PromocaoDoContrato(conexao(), Numero());
    // Kept for EscolheFalecido, which follows the promotion's path when there is a promotion and
    // it also shortens the waiting period.
    Estado.idPromocao = promocao.idPromocao;
    Estado.flCarenciaReduzida = promocao.flCarenciaReduzida;
}

// Warns when the contract has no invoice in the month of the host's current date. An empty or
// unknown number ends silently, since the exit of the contract field is what reports those.
void ContratoOS::AvisoCompetenciaAtual()
{
    const QString numero = Numero();
    if (numero.isEmpty())
        return;
    const contrato::Contrato lido = contrato::Le(conexao(), numero);
    if (!lido.existe)
        return;
    if (contrato::FaturasDoMes(conexao(), lido.idContrato, Host.Agora().date()) == 0)
        Local->MSG_OK(QStringLiteral("Atenção! \n\nEste contrato não possui parcelas lançadas na COMPETÊNCIA ATUAL!"),
                      true);
}

// Recalculates the credit for the type now in the order state, while the host's operation is i or
// u. Without a contract or a valid order date, or when the years of the order and of today do not
// pass CreditoAcompanhaTipo, the credit shown stays as it is.
void ContratoOS::AtualizaCreditoDoTipo()
{
    const TOperacao op = Host.Operacao();
    if (op != TOperacao::i && op != TOperacao::u)
        return;
    const QString numero = Numero();
    if (numero.isEmpty())
        return;
    const QDate dtOS = exq::db::asDate(C.EdtDtOS->Valor());
    if (!dtOS.isValid() || !carencia::CreditoAcompanhaTipo(dtOS.year(), Host.Agora().date().year()))
        return;
    MostraCredito(CalculaCredito(numero, Estado.idTipoOS));
}

// Answers the credit of a contract for an order type, but is more than a calculation: the decision
// may also move the type combo and Estado.idTipoOS. The caller shows the amount. It relies on
// E.Obito already describing the deceased.
exq::Money ContratoOS::CalculaCredito(const QString& cdContrato, int idTipoOS)
{
    const QDateTime agora = Host.Agora();
    const QDate dtOS = exq::db::asDate(C.EdtDtOS->Valor());
    // An order with no valid date counts as one of the current year.
    const bool atual =
        carencia::UsaCreditoAtual(dtOS.isValid() ? dtOS.year() : agora.date().year(), agora.date().year());
    carencia::SituacaoDoContrato situacao;
    situacao.inadimplenteNaCarencia = ContratoInadimplenteNaCarencia(cdContrato, E.Obito.FalecidoEhTitular);
    // A default within the waiting period comes first: when it holds, the waiver is not looked up.
    if (!situacao.inadimplenteNaCarencia)
        situacao.dispensaEmCarencia = DependenteComDispensaCarencia(cdContrato);
    const int integral = TipoOSCreditoIntegral();
    const exq::Money doTipo = contrato::SomaCredito(conexao(), cdContrato, idTipoOS, atual);
    // The full credit's sum costs another query, so it is read when one of the two situations
    // holds; otherwise a default Money goes to the decision.
    const exq::Money doIntegral = situacao.inadimplenteNaCarencia || situacao.dispensaEmCarencia
                                      ? contrato::SomaCredito(conexao(), cdContrato, integral, atual)
                                      : exq::Money();
    const carencia::Credito credito =
        carencia::DecideCredito(situacao, doTipo, doIntegral, {integral, TipoOSInadimplente(), TipoOSDispensa()});
    // A type of 0 or less means no change. The state follows after the combo has accepted the key,
    // so the two do not part when the type is not in its list.
    if (credito.tipoOS > 0 && C.cmbTipoOS->setChave(credito.tipoOS))
        Estado.idTipoOS = credito.tipoOS;
    return credito.valor;
}

bool ContratoOS::ContratoInadimplenteNaCarencia(const QString& cdContrato, bool FalecidoEhTitular) const
{
    return contrato::InadimplenteNaCarencia(conexao(), cdContrato, E.Obito.idPessoaFalecida, FalecidoEhTitular,
                                            Host.Agora().date());
}

bool ContratoOS::DependenteComDispensaCarencia(const QString& cdContrato) const
{
    return contrato::DispensaEmCarencia(conexao(), cdContrato, E.Obito.idPessoaFalecida, MotivosDispensaReduzida(),
                                        Host.Agora());
}

bool ContratoOS::DependenteComDispensaMotivo37(const QString& cdContrato) const
{
    return contrato::DispensaComMotivo(conexao(), cdContrato, E.Obito.idPessoaFalecida, MotivosDispensaIntegral());
}

int ContratoOS::CarenciaPorIdade(int idContrato, const QDate& dtNascimento) const
{
    // 0 stands for no rule, and SolicitaNascimento turns it into its refusal.
    if (!dtNascimento.isValid())
        return 0;
    return contrato::CarenciaPorIdade(conexao(), idContrato, exq::ageInYears(dtNascimento, Host.Agora().date()));
}

// Asks for the birth date and finds the waiting rule for that age. Both output arguments are
// written at the very end, so a cancelled dialog or an age without a rule leaves the caller's
// values untouched.
bool ContratoOS::SolicitaNascimento(int idContrato, int& idCarencia, QDate& dtNascimento)
{
    TfrmSolicitaDataDeNascimento pergunta(Host.Tela());
    controles::CentraNaTela(&pergunta, Host.Tela());
    if (pergunta.exec() != mrOk) {
        Local->MSG_OK(QStringLiteral("ERRO: É necessário digitar a data de nascimento na janelinha após escolher o "
                                     "falecido. Clique novamente para escolher o falecido e digite a data."),
                      true);
        return false;
    }
    const QDate data = exq::db::asDate(pergunta.edtDtNascimento->Valor());
    const int regra = CarenciaPorIdade(idContrato, data);
    if (regra <= 0) {
        Local->MSG_OK(QStringLiteral("ERRO: Não foi possível definir automaticamente o tipo de OS para o Serviço do "
                                     "Contrato Informado.\nEntre em Contato com Direção Administrativa e Informe a "
                                     "Mensagem Acima."),
                      true);
        return false;
    }
    idCarencia = regra;
    dtNascimento = data;
    return true;
}

// Stores the rule and the birth date together: a failure in either procedure skips the commit, is
// shown to the user and answers false. The holder's rule is written on the contract, a dependant's
// on the dependant's own record.
bool ContratoOS::AtualizaCarenciaENascimento(int idCarencia, int idContrato, bool ehTitular, int idPessoa,
                                             const QDate& dtNascimento)
{
    try {
        exq::db::Transaction tx(conexao());
        if (ehTitular) {
            exq::db::StoredProc sp(conexao(), QStringLiteral("SPUcntContrato_idCarencia"));
            sp.setParam(QStringLiteral("@idContrato"), idContrato)
                .setParam(QStringLiteral("@nmLoginConectado"), Local->nmLogin)
                .setParam(QStringLiteral("@idCarencia"), idCarencia);
            sp.ExecProc();
            exigeSucesso(sp);
        } else {
            exq::db::StoredProc sp(conexao(), QStringLiteral("SPUcntDependente_idCarencia"));
            sp.setParam(QStringLiteral("@idContrato"), idContrato)
                .setParam(QStringLiteral("@idPessoa"), idPessoa)
                .setParam(QStringLiteral("@idCarencia"), idCarencia);
            sp.ExecProc();
            exigeSucesso(sp);
        }
        exq::db::StoredProc nascimento(conexao(), QStringLiteral("SPUtbgPessoaFisica_dtNascimento"));
        nascimento.setParam(QStringLiteral("@idPessoa"), idPessoa)
            .setParam(QStringLiteral("@dtNascimento"), dtNascimento);
        nascimento.ExecProc();
        exigeSucesso(nascimento);
        tx.commit();
    } catch (const std::exception& erro) {
        Local->MSG_OK(
            QStringLiteral("ERRO: Não foi possível gravar a carência e a data de nascimento do falecido.\n\n") +
                QString::fromUtf8(erro.what()),
            true);
        return false;
    }
    return true;
}

// The common end of both ways of deciding the type. A type of 0, or one the combo does not hold,
// shows the caller's error text and changes neither state nor credit.
bool ContratoOS::AplicaTipoDecidido(int idTipoOS, const QString& erro)
{
    if (idTipoOS <= 0 || !C.cmbTipoOS->setChave(idTipoOS)) {
        Local->MSG_OK(erro, true);
        return false;
    }
    Estado.idTipoOS = idTipoOS;
    const QString nome = C.cmbTipoOS->currentText();
    C.LblTipoOS1->setText(nome);
    Q_EMIT TipoDecidido(nome);
    const exq::Money credito = CalculaCredito(Numero(), idTipoOS);
    MostraCredito(credito);
    Local->MSG_OK(QStringLiteral("Informações definidas automaticamente:\n\n- Tipo de OS:  '") + nome +
                      QStringLiteral("'\n- Valor do crédito:  ") + exq::formatCurrency(credito),
                  false);
    // Must come after the credit is shown: for a plan member whose cause of death is not natural,
    // it replaces that amount with the full credit type's.
    cmbCausaMorteChange();
    return true;
}

bool ContratoOS::DefineTipoOSPorCarencia(int idCarencia, const QDate& dtCarencia)
{
    const int dias = contrato::DiasDaCarencia(conexao(), idCarencia);
    const int decorridos = carencia::DiasDecorridos(carencia::Inicio(dtCarencia, dias), Host.Agora());
    int tipo = 0;
    // Strictly more than 30 days: on day 30 the rule's own type still applies and the motive is
    // not even queried; from day 31 a matching waiver gives the full credit type.
    if (decorridos > 30 && DependenteComDispensaMotivo37(Numero()))
        tipo = TipoOSCreditoIntegral();
    else
        tipo = contrato::TipoPorCarencia(conexao(), idCarencia, decorridos);
    return AplicaTipoDecidido(tipo, QStringLiteral("ERRO: Não foi localizado um TIPO DE OS definido para esta OS."));
}

bool ContratoOS::DefineTipoOSPorPromocao(int idPromocao, const QDate& dtCarencia)
{
    const int dias = contrato::DiasDaPromocao(conexao(), idPromocao);
    // The row holds the end of the waiting period, so the start is found by going back the
    // promotion's days: an end on 31 March 2024 with 90 days gives 1 January 2024, and the elapsed
    // days count from there.
    const QDate inicio = dtCarencia.isValid() ? dtCarencia.addDays(-dias) : QDate();
    const int tipo = contrato::TipoPorPromocao(conexao(), idPromocao, carencia::DiasDecorridos(inicio, Host.Agora()));
    return AplicaTipoDecidido(
        tipo, QStringLiteral("ERRO: Não foi localizado um TIPO DE OS referente à promoção definida para esta OS."));
}

// Lets the user pick the deceased among the contract's people and decides the order type from that
// choice. Cancelling the dialog, or picking someone with a death date, ends before a signal goes
// out.
void ContratoOS::EscolheFalecido()
{
    TfrmLocalizaCliente localiza(Host.Tela());
    localiza.cdContrato = Numero();
    controles::CentraNaTela(&localiza, Host.Tela());
    if (localiza.exec() != mrOk)
        return;
    const TfrmLocalizaCliente::Linha linha = localiza.qry();
    if (linha.dtFalecimento.isValid()) {
        Local->MSG_OK(QStringLiteral("Esta Pessoa Já Está Falecida."), true);
        return;
    }
    // Has to go out before the type is decided: the default and waiver checks read the person from
    // E.Obito, which this class does not fill, and not from the row chosen here.
    Q_EMIT FalecidoDoContrato(localiza.idPessoa, localiza.isAssociado, localiza.isSegurado, linha.idParentesco);
    bool decidido = false;
    if (Estado.idPromocao > 0 && Estado.flCarenciaReduzida) {
        decidido = DefineTipoOSPorPromocao(Estado.idPromocao, linha.dtCarencia);
    } else {
        int idCarencia = linha.idCarencia;
        QDate nascimento = linha.dtNascimento;
        decidido = true;
        // One missing value is enough to ask, and the answer replaces both: a row with a rule but
        // no birth date ends up with the rule for the age typed. The write is tried after the
        // question succeeded, and a failure of either refuses the person.
        if (idCarencia < 1 || !nascimento.isValid()) {
            decidido = SolicitaNascimento(linha.idContrato, idCarencia, nascimento) &&
                       AtualizaCarenciaENascimento(idCarencia, linha.idContrato, localiza.isAssociado,
                                                   localiza.idPessoa, nascimento);
        }
        // A row still without a rule is accepted as it is.
        if (decidido && idCarencia >= 1)
            decidido = DefineTipoOSPorCarencia(idCarencia, linha.dtCarencia);
    }
    // Once FalecidoDoContrato has been sent, one of these two signals follows, so the receiver
    // learns whether the person stays.
    if (decidido)
        Q_EMIT FalecidoConfirmado();
    else
        Q_EMIT FalecidoRecusado();
}

// Recalculates a plan member's credit from the cause of death: a natural or unknown cause uses the
// order's current type, another uses the full credit type and tells the user. Orders outside a
// plan are left alone.
void ContratoOS::cmbCausaMorteChange()
{
    if (!C.chbFlAssociado->isChecked())
        return;
    const QVariant natural =
        conexao().scalar(QStringLiteral("SELECT flNatural FROM funCausaMorte WHERE idCausaMorte = :id"),
                         {{QStringLiteral(":id"), E.Obito.idCausaMorte}});
    // A cause that is not found (none chosen yet) is no accidental death.
    if (exq::db::isNull(natural) || exq::db::asBool(natural)) {
        MostraCredito(CalculaCredito(Numero(), Estado.idTipoOS));
        return;
    }
    const exq::Money credito = CalculaCredito(Numero(), TipoOSCreditoIntegral());
    Local->MSG_OK(QStringLiteral("Informações definidas automaticamente:\n\n- Quando a Causa da Morte for acidental o "
                                 "Crédito será de 100%!\n- Valor do Crédito:  ") +
                      exq::formatCurrency(credito),
                  false);
    MostraCredito(credito);
}

void ContratoOS::VerificaAlteracaoContratual()
{
    if (contrato::AlteracaoContratualPendente(conexao(), Numero()) > 0)
        Local->MSG_OK(
            QStringLiteral("ATENÇÃO: \n\nEste contrato possui uma solicitação de Alteração Contratual Pendente!"),
            false);
}

void ContratoOS::ExibeMensagensContrato()
{
    const contrato::Contrato lido = contrato::Le(conexao(), Numero());
    if (!lido.existe)
        return;
    TfrmMensagensNOVO mensagens(Host.Tela());
    if (!mensagens.Criada())
        return;
    // Set before MontaMensagens, which gathers the messages and answers how many there are; with 0
    // the dialog is not opened.
    mensagens.idContrato = lido.idContrato;
    if (mensagens.MontaMensagens() == 0)
        return;
    mensagens.exec();
}

namespace {

exq::db::Connection::Statement leituraDoStatusDoContrato(int idOS)
{
    // The contract is taken from the order's stored row, not from the number on screen, so the
    // order must already be saved. A contract without a matching status gives no row.
    return {QStringLiteral("SELECT S.nmStatusAdimplencia FROM cntContrato C "
                           "JOIN cntStatusAdimplencia S ON S.idStatusAdimplencia = C.idStatusAdimplencia "
                           "WHERE C.idContrato = (SELECT idContrato FROM funOS WHERE idOS = :os)"),
            {{QStringLiteral(":os"), idOS}}};
}

exq::db::Connection::Statement leituraDaLocacaoDoFalecido(int idPessoaFalecida)
{
    // A rental is open while its return date is Null. The order by code fixes the sequence in
    // which the warnings appear.
    return {QStringLiteral("SELECT L.cdLocacao, IL.nmItem, IL.nmLocalCompleto, L.dtValidade FROM cnvLocacao L "
                           "JOIN estMovimento M ON M.idMovimento = L.idMovimento "
                           "JOIN vwItemLocal IL ON IL.idItemLocal = M.idItemLocal "
                           "WHERE L.dtDevolucao IS NULL AND L.idPessoaUtiliza = :p ORDER BY L.cdLocacao"),
            {{QStringLiteral(":p"), idPessoaFalecida}}};
}

// The orders with open instalments a save warns of: a plan member's by its contract (found by the
// number on screen within the same statement), another's by its applicant's document.
contrato::FiltroOSAbertas filtroDasOSAbertas(bool associado, const QString& numero, bool pessoaFisica,
                                             const QString& documento)
{
    contrato::FiltroOSAbertas filtro;
    filtro.porContrato = associado;
    if (associado)
        filtro.cdContrato = numero;
    filtro.pessoaFisica = pessoaFisica;
    filtro.documento = documento;
    return filtro;
}

} // namespace

// Gives the statements of the three checks below so that they can be read together. They come from
// the same helpers the checks use, with the same values from the screen; a change to a check's
// query belongs in its helper, or the two would differ.
QList<exq::db::Connection::Statement> ContratoOS::LeiturasAposGravar(const QString& documento) const
{
    QList<exq::db::Connection::Statement> leituras;
    const bool associado = C.chbFlAssociado->isChecked();
    // Follows the same condition as VerificaContrato, which asks nothing for an order outside a
    // plan.
    if (associado)
        leituras << leituraDoStatusDoContrato(Host.idOS());
    leituras << leituraDaLocacaoDoFalecido(E.Obito.idPessoaFalecida)
             << contrato::LeituraDasOSAbertas(
                    conexao(), filtroDasOSAbertas(associado, Numero(), E.Solicitante.flPessoaFisica, documento));
    return leituras;
}

void ContratoOS::VerificaContrato()
{
    // Only a plan member's order is saved with a contract: another has no status to show.
    if (!C.chbFlAssociado->isChecked())
        return;
    const exq::db::Connection::Statement leitura = leituraDoStatusDoContrato(Host.idOS());
    const QString nome = conexao().scalar(leitura.sql, leitura.params).toString().trimmed();
    // No row, or a blank status name, shows nothing.
    if (!nome.isEmpty())
        Local->MSG_OK(QStringLiteral("STATUS DO CONTRATO: ") + nome, false);
}

void ContratoOS::VerificaLocacaoFalecido()
{
    const exq::db::Connection::Statement leitura = leituraDaLocacaoDoFalecido(E.Obito.idPessoaFalecida);
    exq::db::Query q(conexao(), leitura.sql, leitura.params);
    // One message for each open rental; a rental with no validity date still appears, with that
    // part left blank.
    while (q.next()) {
        const QDate validade = q.date(QStringLiteral("dtValidade"));
        Local->MSG_OK(QStringLiteral("A Pessoa Falecida Possui uma Locação em Aberto pra Devolução do Material.\r"
                                     "Locação: ") +
                          q.text(QStringLiteral("cdLocacao")).trimmed() + QStringLiteral("\rItem: ") +
                          q.text(QStringLiteral("nmItem")).trimmed() + QStringLiteral("\rLocal Item: ") +
                          q.text(QStringLiteral("nmLocalCompleto")).trimmed() + QStringLiteral("\rValidade: ") +
                          (validade.isValid() ? exq::formatDate(validade) : QString()),
                      false);
    }
}

// Shows a single message with the count and the codes joined by commas: for three orders of a
// contract it starts "O Contrato possui: 3 OS" and then lists the three. The opening words follow
// the filter used, contract or applicant.
void ContratoOS::VerificaOSAbertas(const QString& documento)
{
    const contrato::FiltroOSAbertas filtro =
        filtroDasOSAbertas(C.chbFlAssociado->isChecked(), Numero(), E.Solicitante.flPessoaFisica, documento);
    const QStringList codigos = contrato::OSAbertas(conexao(), filtro);
    if (codigos.isEmpty())
        return;
    Local->MSG_OK(
        (filtro.porContrato ? QStringLiteral("O Contrato possui: ") : QStringLiteral("O Solicitante possui: ")) +
            QString::number(codigos.size()) + QStringLiteral(" OS com Valores em Aberto. \rAs Os são:  ") +
            codigos.join(QStringLiteral(", ")),
        false);
}

} // namespace exq::service_orders
