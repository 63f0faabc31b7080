/*
 * Describes the columns of the plan service: which are flags and how each is shown, which are read
 * or written, and which hold amounts. The flag table pairs a column with a control name, a caption
 * and a hint, and each of its columns also appears in ColunasDoServico. The list for the services
 * grid is derived from that full list, so a column added there reaches both. ColunaDeValor goes by
 * the name alone and consults neither list.
 */
#include "contracts/CamposDoServico.h"

#include <array>

namespace exq::contracts {

namespace {

// clang-format off
constexpr std::array<FlagDoServico, 25> kFlags{{
    {"flAtivo", "chbflAtivo", "Ativo", "Indica se o serviço ainda pode ser utilizado"},
    {"flAdministrativo", "ChbflAdministrativo", "Administrativo", "Serviço que gera faturas no Administrativo"},
    {"flExequorio", "ChbFlExequorio", "Exequorio", "Serviço que gera faturas no Exequorio"},
    {"flComercial", "chbFlComercial", "Comercial",
     "Somente os serviços marcados com esta opção aparecerão no sistema comercial"},
    {"flPorDependente", "ChbFlPorDependente", "Por Dependente",
     "O seu valor é multiplicado pela quantidade de dependentes não falecidos"},
    {"flTaxaTemporaria", "chkTaxa", "Taxa Temporária", "Serviço que gera uma taxa"},
    {"flIrredutivel", "ChbFlIrredutivel", "Irredutível", "O seu valor não pode sofrer desconto"},
    {"flUnico", "ChbFlUnico", "Único", "Não pode ser cadastrado juntamente com outro serviço Único"},
    {"flTemCarencia", "ChbFlTemCarencia", "Tem Carência", "O Serviço tem carência"},
    {"flComissiona", "chkComissiona", "Comissiona", "O seu valor é comissionado"},
    {"flTaxaDoExequorio", "chbTaxaDoExequorio", "Taxa do Exequorio",
     "Libera um crédito para aquisição de um ou mais serviços exequorios"},
    {"flCerimonial", "chbFlCerimonial", "Cerimonial",
     "Componentes e Serviços marcados com esta opção serão comissionados conforme parâmetros"},
    {"flPreContrato", "chkPreContrato", "Pré-Contrato",
     "Componentes e Serviços marcados com esta opção ficarão disponíveis no cadastro de Pré-Contrato"},
    {"flRemicao", "chbRemicao", "Possui Remição",
     "Período de 12 meses com as mensalidades pagas pela Seguradora em caso de falecimento do Titular"},
    {"flSeguro", "chbFlSeguro", "Seguro",
     "Algumas opções são liberadas apenas com esta opção marcada. Ex.: Cobertura e Beneficiários do Seguro"},
    {"flPermiteTaxaPra6", "chkPermiteTaxa6", "Permite Taxa P/ 6",
     "Este Serviço permitirá Incluir uma taxa do Exequorio para 6 "},
    {"flRepresentante", "chkRepresentante", "Requer Representante",
     "Este Serviço será Obrigado a Incluir um Representante"},
    {"flCemiterio", "chkCemiterio", "Cemitério",
     "Serviços Marcados Como Cemitério Seráo Usados no Sistema Cemitério para Identificação de Planos ADM que "
     "fizeram Vendas Casadas de Jazigo"},
    {"flCobrancaIndividual", "chkCobrancaIndividual", "Cobrança Individual",
     "O serviço é cobrado pelo valor individual do titular e\ndos dependentes selecionados"},
    {"flPermiteDesconto", "chbPermitirDesconto", "Permitir Serviço com Desconto",
     "Se esta opção estiver marcada e um contrato tiver este serviço, então será permitido que o contrato "
     "acrescente um serviço de valor negativo"},
    {"flExibirNaTabelaDePreco", "chbExibirNaTabelaDePreco", "Exibir na tabela de preços",
     "Se Marcado ira aparecer na tela de tabela de preço"},
    {"flTabelaDePrecoComercializado", "chkComercializado", "Serviço Comercializado",
     "O produto é destacado na tabela de preços\ncomo um serviço comercializado"},
    {"flAcessoTeleMedicina", "chkTeleMedicina", "Acesso TeleMedicina",
     "Se Marcado este Serviço dará acesso ao sistema de telemedicina"},
    {"flGeraDesconto", "chbGeraDesconto", "Gera desconto na tela de baixa",
     "Acrescenta desconto automático na baixa de faturas, o desconto será o valor do serviço."},
    {"flLancamentoAniversario", "chbLancamentoAniversario", "Lançamento aniversário",
     "Contratos com esse tipo de serviço terão o lançamento global baseado no aniversário da adesão."},
}};
// clang-format on

} // namespace

// The span views a constant array with static storage, so it stays valid for the whole run and
// callers may keep it. The array's size is written out: an entry beyond 25 does not compile, while
// removing one without lowering the number leaves an empty entry at the end. A new flag needs its
// column in ColunasDoServico too.
std::span<const FlagDoServico> FlagsDoServico()
{
    return kFlags;
}

const QStringList& ColunasDoServico()
{
    // Built once, on the first call, and then shared by reference. The literals are joined into
    // one text before the split, so each piece but the last must end in a single space: without it
    // two names would merge, and with two spaces an empty name would appear in the list.
    // flIncluiLogoNaImpressao is listed here but has no entry in the flag table.
    static const QStringList colunas =
        QStringLiteral(
            "dsServico vlServico vlServicoNovo vlServicoAntigo dtLimiteValorAntigo dtInicioValorNovo qtDependentes "
            "qtDependentesAdicionais vlDependenteAdicional vlDependenteAdicionalNovo vlDependenteAdicionalAntigo "
            "vlAdesao vlAdesaoNovo vlAdesaoAntigo vlRateio nnPrioridade idConta idGrupoServico qtBonusConvalescente "
            "flAtivo flAdministrativo flExequorio flComercial flPorDependente flTaxaTemporaria flIrredutivel flUnico "
            "flTemCarencia flComissiona vlDescontoVendaConvas urlRelatorio flTaxaDoExequorio flCerimonial "
            "vlCreditoTaxaDoExequorio flPreContrato flRemicao flSeguro qtIdadeLimite flPermiteTaxaPra6 "
            "flRepresentante flCemiterio flCobrancaIndividual flPermiteDesconto flExibirNaTabelaDePreco nmAnexo "
            "nmAnexoCompleto dsTamanhoAnexo flTabelaDePrecoComercializado idServicoRelacionado idArquivoImpressao "
            "flAcessoTeleMedicina flGeraDesconto flLancamentoAniversario nmArquivoWord dsBinarioWord "
            "flIncluiLogoNaImpressao dsMD5BinarioWord")
            .split(u' ');
    return colunas;
}

// Gives the full list without the Word document's content, keeping the order of the rest.
const QStringList& ColunasDaListaDeServicos()
{
    static const QStringList colunas = [] {
        // A copy, so the removal does not touch the list that ColunasDoServico shares with its
        // other callers.
        QStringList lista = ColunasDoServico();
        // Matches whole names, so dsMD5BinarioWord stays in the list.
        lista.removeAll(QStringLiteral("dsBinarioWord"));
        return lista;
    }();
    return colunas;
}

// Tells by the prefix whether a column holds an amount: vlServico does and qtDependentes does not.
// vlDescontoVendaConvas carries the prefix but is left out by name, so another column of that kind
// must be excluded here as well. The comparison is case-sensitive, and a name that is in no list
// still gets an answer, so a new column starting with vl counts as an amount from the moment it is
// added.
bool ColunaDeValor(const QString& coluna)
{
    return coluna.startsWith(u"vl") && coluna != u"vlDescontoVendaConvas";
}

} // namespace exq::contracts
