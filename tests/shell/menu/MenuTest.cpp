// The main window's menus and toolbar against the navigation they must offer: every item's
// place, caption, right code, screen and modality; which items a user can use; and opening
// a screen from the menu.
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/RightsServices.h"
#include "core/ufrmSimples.h"
#include "platform/db/Query.h"
#include "shell/menu/TabelaMenu.h"
#include "shell/ufrmPrincipal.h"
#include "tests/shell/login/LoginFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>

using exq::menu::ItemDoMenu;
using exq::menu::Tipo;

namespace {

// One row of the navigation as the user sees it: the path of captions from the menu bar
// ("-" for a separator), the right code, the screen class and how it opens: 'M' MDI child,
// 'D' modal, 'S' submenu, '-' separator, ' ' nothing.
struct Esperado {
    // UTF-8 text, decoded with QString::fromUtf8 before it is compared with the path percorre
    // builds. The parts are joined by " > " and keep their "&" marks. A toolbar row has "TLB" and
    // the button's object name instead of captions, as in "TLB > btn1".
    const char* rota;
    // Compared with the tag on the action; 0 stands for a row without a right of its own. A
    // submenu can carry a code too: "OS Pós-Serviços" has 113052226, the same as the "Analítico"
    // item inside it.
    qint64 codigo;
    // Empty for a separator, for a submenu and for "Testes"; the test expects the item's Classe()
    // to be empty there as well.
    const char* classe;
    char abre;
    // True when the action must be invisible. This belongs to the row, not to the screen:
    // "Orçamento para Serviço - O.S" is hidden in the menu while btnOrcamento, with the same code
    // and class, shows on the toolbar.
    bool oculto;
};

// clang-format off
const Esperado kMenus[] = {
    {"&Programa > Parâmetros", 101010000, "TfrmParametros", 'D', false},
    {"&Programa > -", 0, "", '-', false},
    {"Cadastros > Administrativos", 0, "", 'S', false},
    {"Cadastros > Administrativos > Procedimentos", 102040300, "TfrmCadProcedimento", 'M', false},
    {"Cadastros > Administrativos > Serviço Prestado", 106290000, "TfrmCadServicoPrestado", 'M', false},
    {"Cadastros > Administrativos > &Formas de Pagamento", 102041100, "TfrmCadFormaPagamento", 'M', false},
    {"Cadastros > Administrativos > Componentes", 102040900, "TfrmCadComponente", 'M', false},
    {"Cadastros > Administrativos > Serviços por Tipo de OS", 102040800, "TfrmCadServicoTipoOS", 'M', false},
    {"Cadastros > Administrativos > Status de OS", 102040600, "TfrmCadStatusOS", 'M', false},
    {"Cadastros > Administrativos > Tipos de OS", 102040700, "TfrmCadTipoOS", 'M', false},
    {"Cadastros > Administrativos > Grupo de Comissão", 106291100, "TfrmCadGrupoComissao", 'M', false},
    {"Cadastros > Administrativos > Desconto Por Grupo", 113052218, "TfrmCadDescontoGrupo", 'M', false},
    {"Cadastros > Administrativos > Comissão", 0, "", 'S', false},
    {"Cadastros > Administrativos > Comissão > Inadimplência", 113052239, "TfrmCadMetaComissaoAdimplencia", 'M', false},
    {"Cadastros > Administrativos > Acordos OS", 0, "", 'S', false},
    {"Cadastros > Administrativos > Acordos OS > Desconto Acordos OS", 113052235, "TfrmCadDescontoAcordoOS", 'M', false},
    {"Cadastros > Administrativos > Acordos OS > Parâmetro Acordo OS (Qtd. Dia Vencido)", 113052261, "TfrmParametroAcordoOS", 'D', false},
    {"Cadastros > Administrativos > Tipos de de Ajuda de Custo", 113052338, "TfrmCadTipoAjudaDeCusto", 'M', false},
    {"Cadastros > Administrativos > Coberturas dos Serviços", 113052342, "TfrmCadCoberturaPlano", 'M', false},
    {"Cadastros > Locais", 0, "", 'S', false},
    {"Cadastros > Locais > Cemitérios", 102040200, "TfrmCadCemiterio", 'M', false},
    {"Cadastros > Locais > Empresas Parceiras", 113052096, "TfrmCadParceiro", 'M', false},
    {"Cadastros > Locais > Salas", 113052112, "TfrmCadSala", 'M', false},
    {"Cadastros > Tabelas Gerais", 0, "", 'S', false},
    {"Cadastros > Tabelas Gerais > Causas de Morte", 102040100, "TfrmCadCausaMorte", 'M', false},
    {"Cadastros > Tabelas Gerais > Itens Auxiliares", 113052060, "TfrmCadItemAuxiliar", 'M', false},
    {"Cadastros > Tabelas Gerais > Executantes", 102040500, "TfrmCadExecutante", 'M', false},
    {"Cadastros > Tabelas Gerais > Médicos", 102040400, "TfrmCadMedico", 'M', false},
    {"Cadastros > Tabelas Gerais > Tipo de Falecido", 102041200, "TfrmCadTipoFalecido", 'M', false},
    {"Cadastros > Tabelas Gerais > Grupos de Componentes", 102041000, "TfrmCadGrupoComponente", 'M', false},
    {"Cadastros > Tabelas Gerais > &Profissão", 102024000, "TfrmCadProfissao", 'M', false},
    {"Cadastros > Tabelas Gerais > Bancos", 113052254, "TfrmCadBanco", 'M', false},
    {"Cadastros > Elogios/Reclamações", 0, "", 'S', false},
    {"Cadastros > Elogios/Reclamações > Tipo de Inclusão", 113052071, "TfrmCadTipoInclusao", 'M', false},
    {"Cadastros > Elogios/Reclamações > Tipo de Assunto", 113052072, "TfrmCadTipoAssunto", 'M', false},
    {"Cadastros > Cerimônia", 0, "", 'S', false},
    {"Cadastros > Cerimônia > Cerimonial", 113052103, "TfrmCadCerimonial", 'M', false},
    {"Cadastros > Cerimônia > -", 0, "", '-', false},
    {"Cadastros > Cerimônia > Cerimonialista", 113052102, "TfrmCadCerimonialista", 'M', false},
    {"Cadastros > Cerimônia > -", 0, "", '-', false},
    {"Cadastros > Cerimônia > Comissão Componente Cerimonial", 113052104, "TfrmCadComissaoComponente", 'M', false},
    {"Cadastros > Cerimônia > Regional de Serviço", 113052108, "TfrmCadGerenteServico", 'M', false},
    {"Cadastros > Cerimônia > Ajuda de Custo / Prêmio Cerimonial", 113052219, "TfrmCadComissaoCerimonial", 'M', false},
    {"Cadastros > Cerimônia > -", 0, "", '-', false},
    {"Cadastros > Cerimônia > Filiais Sem Valor de Piso", 113052263, "TfrmListaFiliaisSemPisoCerimonial", 'M', false},
    {"Cadastros > Sala / OS", 113052113, "TfrmSalaOS", 'M', false},
    {"Cadastros > Contingência", 106291000, "TfrmCadContingencia", 'M', false},
    {"Cadastros > Orçamento para Serviço - O.S", 114000060, "TfrmCadOrcamento", 'M', true},
    {"Atendimento > Ordens de Serviço", 103110000, "TfrmCadOS", 'M', false},
    {"Atendimento > Resgate de Promissórias", 103131000, "TfrmCadResgatePromissoria", 'M', false},
    {"Atendimento > Venda de Componentes", 103130000, "TfrmCadVenda", 'M', false},
    {"Atendimento > -", 0, "", '-', false},
    {"Atendimento > Baixar Parcelas da Venda", 113052114, "TfrmBaixaParcelasVenda", 'M', true},
    {"Atendimento > Baixa Retroativa", 102031040, "TfrmBaixaRetroativa", 'M', false},
    {"Atendimento > -", 0, "", '-', false},
    {"Atendimento > Estornar Parcelas", 102031030, "TfrmEstornoParcelamento", 'M', false},
    {"Atendimento > Solicitações de Exclusão de OS", 113052080, "TfrmExclusaoOS", 'M', false},
    {"Atendimento > Solicitações de Exclusão de Venda", 113052093, "TfrmExclusaoVenda", 'M', false},
    {"Atendimento > -", 0, "", '-', false},
    {"Atendimento > Solicitações de Análise OS's do Usuário", 113052101, "TfrmSolicitacoesUsuario", 'M', false},
    {"Atendimento > Atendimento Pós Serviço", 113052229, "TfrmSolicitacaoPosServico", 'M', false},
    {"&Ferramentas > -", 0, "", '-', false},
    {"&Ferramentas > Monitoramento de OS", 104230000, "TfrmMonitoraOS", 'M', false},
    {"&Ferramentas > Monitoramento de OS Seguradas", 113052210, "TfrmAnaliseSinistro", 'M', false},
    {"&Ferramentas > Monitoramento de Veículo", 113052115, "TfrmMonitoraVeiculo", 'M', false},
    {"&Ferramentas > Monitoramento de Contingência", 106292000, "TfrmMonitoraOSAbertas", 'M', false},
    {"&Ferramentas > Monitoramento de Lançamentos", 113052078, "TfrmMonitoraLancamento", 'M', false},
    {"&Ferramentas > Monitoramento de OS com pendência de baixa de itens", 113052248, "TfrmImpPendenciasOS", 'M', false},
    {"&Ferramentas > Exportação Exequorio / Mastermaq", 104300000, "TfrmExportacaoMastermaq", 'M', false},
    {"&Ferramentas > Definir valores dos Créditos", 104310000, "TfrmDefinirCreditos", 'M', false},
    {"&Ferramentas > -", 0, "", '-', false},
    {"&Ferramentas > Tabela de Comissão de Acordo de OS", 104310001, "TfrmCadTabelaComissaoAcordoOS", 'M', false},
    {"&Ferramentas > -", 0, "", '-', false},
    {"&Ferramentas > Solicitações de Análise OS's Fora de Atuação", 113052100, "TfrmSolicitacaoAnaliseOS", 'M', false},
    {"&Ferramentas > -", 0, "", '-', false},
    {"&Ferramentas > Acompanhamento Equipe de Serviço", 113052200, "TfrmAcompanhamentoEquipeServico", 'M', false},
    {"&Ferramentas > -", 0, "", '-', false},
    {"&Ferramentas > DPVAT Causa Mortes Permitidas", 113052258, "TfrmDefinirCausaMorteDpvat", 'M', false},
    {"Impressão > Ordem de Serviço", 105290000, "TfrmImpOS", 'M', false},
    {"Impressão > Ficha de Atendimento", 105300000, "TfrmImpFichaDeAtendimento", 'M', false},
    {"Impressão > Ficha de Venda", 113052116, "TfrmImpFichaDeVenda", 'M', false},
    {"Impressão > -", 0, "", '-', false},
    {"Impressão > Financeiro", 0, "", 'S', false},
    {"Impressão > Financeiro > Caixa Analítico", 105400000, "TfrmImpCaixaAnaliticoOS", 'M', false},
    {"Impressão > Financeiro > Analítico das OS", 105900000, "TfrmImpAnaliticoDasOS", 'M', false},
    {"Impressão > Financeiro > Sintético das OS", 105600000, "TfrmImpSinteticoDasOS", 'M', false},
    {"Impressão > Financeiro > -", 0, "", '-', false},
    {"Impressão > Financeiro > Ajuda de Custo e/ou Prêmio", 0, "", 'S', false},
    {"Impressão > Financeiro > Ajuda de Custo e/ou Prêmio > Executante", 106270000, "TfrmImpComissaoExecutante", 'M', false},
    {"Impressão > Financeiro > Ajuda de Custo e/ou Prêmio > Auxiliar", 113052073, "TfrmImpComissaoAuxiliar", 'M', false},
    {"Impressão > Financeiro > Ajuda de Custo e/ou Prêmio > Tanatopraxista", 113052074, "TfrmImpComissaoTanatopraxista", 'M', false},
    {"Impressão > Financeiro > Ajuda de Custo e/ou Prêmio > Diárias", 113052075, "TfrmImpComissaoDiaria", 'M', false},
    {"Impressão > Financeiro > Ajuda de Custo e/ou Prêmio > Tabela de Comissionamento", 113052077, "TfrmImpServicosPrestados", 'M', false},
    {"Impressão > Financeiro > Ajuda de Custo e/ou Prêmio > -", 0, "", '-', false},
    {"Impressão > Financeiro > Ajuda de Custo e/ou Prêmio > Premiação Atendente", 106000000, "TfrmImpComissaoAtendente", 'M', false},
    {"Impressão > Financeiro > Ajuda de Custo e/ou Prêmio > Premiação Atendente Detalhado", 113052062, "TfrmImpComissaoAtendenteDetalhado", 'M', false},
    {"Impressão > Financeiro > Ajuda de Custo e/ou Prêmio > Premiação Venda de Componente ", 113052117, "TfrmImpComissaoVendaComponente", 'M', false},
    {"Impressão > Financeiro > Ajuda de Custo e/ou Prêmio > -", 0, "", '-', false},
    {"Impressão > Financeiro > Ajuda de Custo e/ou Prêmio > Premiação Acordo", 113052086, "TfrmImpComissaoAcordoOS", 'M', false},
    {"Impressão > Financeiro > Ajuda de Custo e/ou Prêmio > -", 0, "", '-', false},
    {"Impressão > Financeiro > Ajuda de Custo e/ou Prêmio > Premiações Cerimonial", 113052106, "TfrmImpComissaoCerimonial", 'M', false},
    {"Impressão > Financeiro > Ajuda de Custo e/ou Prêmio > Premiação Cerimonialistas", 113052105, "TfrmImpComissaoCerimonialista", 'M', false},
    {"Impressão > Financeiro > Ajuda de Custo e/ou Prêmio > Participações no Resultado", 113052220, "TfrmImpComissaoGestaoCerimonial", 'M', false},
    {"Impressão > Financeiro > Ajuda de Custo e/ou Prêmio > -", 0, "", '-', false},
    {"Impressão > Financeiro > -", 0, "", '-', false},
    {"Impressão > Financeiro > Rateio de Túmulos e Covas", 106260000, "TfrmImpRateioCovasTumulos", 'M', false},
    {"Impressão > Financeiro > -", 0, "", '-', false},
    {"Impressão > Financeiro > Ticket Médio", 106290010, "TfrmImpTicketMedio", 'M', false},
    {"Impressão > Financeiro > -", 0, "", '-', false},
    {"Impressão > Financeiro > Vendas de OS's", 113052064, "TfrmImprValoresOS", 'M', false},
    {"Impressão > Financeiro > Relatório de OS", 113052244, "TfrmImpOSTesourariaAuditoria", 'M', false},
    {"Impressão > Financeiro > -", 0, "", '-', false},
    {"Impressão > Financeiro > Detalhamento de OS e Rateios", 113052118, "TfrmImpRateios", 'M', false},
    {"Impressão > Financeiro > -", 0, "", '-', false},
    {"Impressão > Financeiro > Relatório de Custos Cerimonial", 113052119, "TfrmImpCustosCerimonial", 'M', false},
    {"Impressão > Financeiro > -", 0, "", '-', false},
    {"Impressão > Financeiro > Custos Com Terceiros", 114000071, "TfrmImpCustosTerceiros", 'M', false},
    {"Impressão > Comercial", 0, "", 'S', false},
    {"Impressão > Comercial > Inadimplência - Analítico", 105700000, "TfrmImpInadimplenciaAnalitico", 'M', false},
    {"Impressão > Comercial > Inadimplência - Sintético", 105800000, "TfrmImpInadimplenciaSintetico", 'M', false},
    {"Impressão > Comercial > Inadimplência - Pós Serviço", 113052361, "TfrmImpInadimplenciaPosServico", 'M', false},
    {"Impressão > Comercial > Auditoria de Pagamentos à Vista", 113052120, "TfrmImpPagamentosAvista", 'M', false},
    {"Impressão > Comercial > Serv. Atendidos p/ Clientes Inadimplentes", 106000001, "TfrmImpOSParaClientesInadimplentes", 'M', false},
    {"Impressão > Comercial > Venda de Componentes", 106200000, "TfrmImpVendaDeComponentes", 'M', false},
    {"Impressão > Comercial > Serviços das Vendas", 106200001, "TfrmImpServicosDasVendas", 'M', false},
    {"Impressão > Falecimentos", 0, "", 'S', false},
    {"Impressão > Falecimentos > Relatório de Falecidos", 105500000, "TfrmImpFalecidos", 'M', false},
    {"Impressão > Falecimentos > Relatório de Falecidos - Analítico", 113052121, "TfrmImpRelatorioFalecidosAnalitico", 'M', false},
    {"Impressão > Falecimentos > Relatório de Falecidos - Sintético", 113052122, "TfrmImpFalecidosSintetico", 'M', false},
    {"Impressão > Falecimentos > Mensagens para Familiares do Falecido", 113052123, "TfrmImpMensagem", 'M', false},
    {"Impressão > Falecimentos > Relatório da Lista de Presentes", 113052124, "TfrmListaPresenca", 'M', false},
    {"Impressão > Falecimentos > Serviços Por Dia", 106290011, "TfrmImpServicoDiario", 'M', false},
    {"Impressão > Falecimentos > Serviços Prestados", 113052125, "TfrmImpFalecidosServicoPrestado", 'M', false},
    {"Impressão > OS", 0, "", 'S', false},
    {"Impressão > OS > Contábil da OS", 113052126, "TfrmImpContabilOS", 'M', false},
    {"Impressão > OS > Elogios e Reclamações", 113052088, "TfrmImpElogiosReclamacoes", 'M', false},
    {"Impressão > OS > OS Pós-Serviços", 113052226, "", 'S', false},
    {"Impressão > OS > OS Pós-Serviços > Analítico", 113052226, "TfrmImpOSPosServico", 'M', false},
    {"Impressão > OS > OS Pós-Serviços > Sintético", 113052249, "TfrmImpPosServicoSintetico", 'M', false},
    {"Impressão > OS > Monitoramento de OS", 113052127, "TfrmImpMonitoramentoOS", 'M', false},
    {"Impressão > OS > Itens Auxiliares por OS", 113052128, "TfrmImpItensAux", 'M', false},
    {"Impressão > OS > Solicitações de Exclusões de OS", 113052081, "TfrmImpSolicitacaoExclusoes", 'M', false},
    {"Impressão > OS > Monitoramento de Lançamento de OS", 113052129, "TfrmImpMonitoramentoLancamentoOS", 'M', false},
    {"Impressão > OS > Observações OS", 113052132, "TfrmObservacoesOS", 'M', false},
    {"Impressão > OS > Componentes Usados", 113052223, "TfrmImpComponentesOS", 'M', false},
    {"Impressão > OS > Sem Certidão ou Declaração de Óbito", 113052228, "TfrmImpOsSemCertidoes", 'M', false},
    {"Impressão > OS > Cliente Solicitante", 113052236, "TfrmImpClienteSolicitante", 'M', false},
    {"Impressão > OS > Descontos Concedidos", 113052242, "TfrmImpDescontosConcedidos", 'M', false},
    {"Impressão > OS > Assistências Terceirizadas", 113052247, "TfrmImpAssistenciasTerceirizadas", 'M', false},
    {"Impressão > OS > Monitoramento Venda de Serviço", 113052252, "TfrmImpMonitoramentoVendaServicos", 'M', false},
    {"Impressão > OS > Deadline - Serviço Exequorio", 114000068, "TfrmImpDeadlineServicoExequorio", 'M', false},
    {"Impressão > OS > Sub-Componentes da OS", 114000069, "TfrmImpSubComponenteOS", 'M', false},
    {"Impressão > OS > OS Fora de Atuação", 12050717, "TfrmImpOSForaDeAtuacao", 'M', false},
    {"Impressão > OS > -", 0, "", '-', false},
    {"Impressão > OS > Sintético Por Filial Tipo de Atendimento", 114000076, "TfrmTipoAtendimentoSintetico", 'M', false},
    {"Impressão > Cerimonial", 0, "", 'S', false},
    {"Impressão > Cerimonial > OS e Venda de Serviço Cerimonial", 106294000, "TfrmImpOSVendaCerimonial", 'M', false},
    {"Impressão > Cerimonial > Uso do Cerimonial", 113052131, "TfrmUsoCerimonial", 'M', false},
    {"Impressão > Cerimonial > Atendente da Venda", 113052243, "TfrmImpAtendenteVenda", 'M', false},
    {"Impressão > Cerimonial > Lista Falecido", 113052253, "TfrmImpFalecidoCerimonial", 'M', false},
    {"Impressão > -", 0, "", '-', false},
    {"Impressão > Lista de Componentes/ SubComponentes", 113052099, "TfrmImpSubComponente", 'M', false},
    {"Impressão > Histórico de Contingência", 106293000, "TfrmImpHistoricoContingencia", 'M', false},
    {"Impressão > Veículos Usados nos Serviços", 113052087, "TfrmImpVeiculosOS", 'M', false},
    {"Impressão > Empresas Parceiras", 113052097, "TfrmImpEmpresasParceiras", 'M', false},
    {"Impressão > Locações Salas de Velório", 113052221, "TfrmImpSalaVelorio", 'M', false},
    {"Impressão > -", 0, "", '-', false},
    {"Impressão > Acordo de OS", 0, "", 'S', false},
    {"Impressão > Acordo de OS > Histórico de Cobrança de OS", 113052094, "TfrmImpHistoricoCobrancaOS", 'M', false},
    {"Impressão > Acordo de OS > Inadimplência de OS", 113052084, "TfrmImpInadimplencia", 'M', false},
    {"Impressão > Acordo de OS > Acompanhamento de Meta", 113052240, "TfrmImpAcompanhamentoMeta", 'M', false},
    {"Impressão > Urnas Usadas nos Serviços", 113052098, "TfrmImpUrnasOS", 'M', false},
    {"Impressão > -", 0, "", '-', false},
    {"Impressão > &Assessoria", 0, "", 'S', false},
    {"Impressão > &Assessoria > Aposentadoria", 0, "", 'S', false},
    {"Impressão > &Assessoria > Aposentadoria > Pensão por Morte", 113052230, "TfrmImpAposentadoria", 'M', false},
    {"Impressão > &Assessoria > Aposentadoria > Por Idade", 113052231, "TfrmImpListaClienteAposentadoriaIdade", 'M', false},
    {"Impressão > &Assessoria > Aposentadoria > BPC Pop-up", 114000046, "TfrmImpBPCPopUp", 'M', false},
    {"Impressão > &Assessoria > Serviço DPVAT", 113052259, "TfrmImpServicoDpvat", 'M', false},
    {"Impressão > &Assessoria > Relatório de Zozaverezi Zazar", 113052339, "TfrmImpAssessoriaRarez", 'M', false},
    {"ZPK > Parâmetros", 106010000, "TfrmCadParametro", 'M', false},
    {"Aj&uda > Testes", 0, "", ' ', true},
};

// In toolbar order, and only the buttons that have an entry in the menu table: ToolButton1 and
// ToolButton2 are on the bar but not here. Four rows repeat a code of kMenus; 104230001 and
// 104230002 appear only on the toolbar.
const Esperado kBotoes[] = {
    {"TLB > ToolButton4", 103110000, "TfrmCadOS", 'M', false},
    {"TLB > btn1", 105290000, "TfrmImpOS", 'M', false},
    {"TLB > btnAcordoOS", 104230001, "TfrmConfigurarAcordoPAI", 'M', false},
    {"TLB > btnConsultaAcordoOS", 104230002, "TfrmAcordo", 'M', false},
    {"TLB > TbtBarraLateral", 104230000, "TfrmMonitoraOS", 'M', false},
    {"TLB > btnOrcamento", 114000060, "TfrmCadOrcamento", 'M', false},
};
// clang-format on

// The window with its menus built and no login; screens it opens are recorded instead of
// shown, unless abreDeVerdade.
class Janela : public TfrmPrincipal {
public:
    using TfrmPrincipal::MontaMenus;
    // One request to open a screen, kept as plain values so that a test can compare it after the
    // click has ended.
    struct Aberta {
        QString classe;
        bool modal;
    };
    // Grows with each AbreTela call. A test that counts the entries of a single click must clear
    // it first, as confereEstados does.
    QList<Aberta> abertas;
    // Left false, a test can trigger the whole menu without creating a screen; the tests that look
    // at real windows set it to true before their first trigger.
    bool abreDeVerdade = false;

protected:
    // The point where a click turns into a screen. The window asks for the right before it gets
    // here, which HandlerAsksForTheRightAgain relies on, so an entry in abertas means that the
    // click was accepted.
    void AbreTela(const ItemDoMenu& item) override
    {
        // Recorded before the base call, because that call may run a modal screen's own loop and
        // return only after the screen has closed.
        abertas.append({item.Classe(), item.Modal()});
        if (abreDeVerdade)
            TfrmPrincipal::AbreTela(item);
    }
};

// A row found in the live window. The actions belong to the window, so a Linha must not be used
// after janela is reset.
struct Linha {
    QString rota;
    QAction* acao;
    QList<QAction*> ancestrais; // menu actions of the submenus above it
};

// Walks depth first and adds a submenu's row before the rows inside it, which is the order of
// kMenus: "Cadastros > Administrativos > Comissão" comes first, then "Cadastros > Administrativos
// > Comissão > Inadimplência". The caller passes the caption of the menu it starts from as the
// prefix.
void percorre(const QList<QAction*>& acoes, const QString& prefixo, const QList<QAction*>& ancestrais,
              const Janela& janela, QList<Linha>& linhas)
{
    for (QAction* acao : acoes) {
        // Separators get "-" in place of their text, so several rows of one menu can have the same
        // path, such as "Atendimento > -".
        const QString rota =
            prefixo + QStringLiteral(" > ") + (acao->isSeparator() ? QStringLiteral("-") : acao->text());
        // Item gives null for actions that are not in the menu table, such as the base window's
        // FazerLogin1. Those are left out, so the rows can be compared one to one with kMenus.
        if (janela.Item(acao))
            linhas.append({rota, acao, ancestrais});
        // Done whether or not the submenu itself was added, so table items below a submenu of the
        // base window would still be found. The list of ancestors is copied and extended for each
        // level, outermost first.
        if (QMenu* submenu = acao->menu())
            percorre(submenu->actions(), rota, ancestrais + QList<QAction*>{acao}, janela, linhas);
    }
}

// The window's own rows in menu-bar order, then the toolbar's.
QList<Linha> linhasDaJanela(const Janela& janela)
{
    // Built anew on each call from the current menus, so callers see the present state of the
    // actions, not a saved one.
    QList<Linha> linhas;
    // Every entry of the menu bar must have a menu, as it is used here without a test. The top
    // entry is also the first ancestor of its rows, so a disabled top menu makes all its rows
    // unusable in utilizavel.
    for (QAction* topo : janela.menuBar()->actions())
        percorre(topo->menu()->actions(), topo->text(), {topo}, janela, linhas);
    // Toolbar rows take the object name of the button that shows the action, since captions would
    // not tell them from menu rows. They have no ancestors, so only their own state decides
    // whether they can be used.
    for (QAction* acao : janela.TLB->actions())
        if (janela.Item(acao) && !acao->isSeparator())
            linhas.append({QStringLiteral("TLB > ") + janela.TLB->widgetForAction(acao)->objectName(), acao, {}});
    return linhas;
}

// Menu rows first, then toolbar rows, the same order as linhasDaJanela: the comparison pairs the
// two lists by index. The pointers refer to the constant arrays above and stay valid for the whole
// run.
QList<const Esperado*> esperados()
{
    QList<const Esperado*> todos;
    for (const Esperado& e : kMenus)
        todos.append(&e);
    for (const Esperado& e : kBotoes)
        todos.append(&e);
    return todos;
}

// Each test starts with a window whose menus are built but with no user in the session. A test
// then calls entra, or logs in as the first administrator, before it looks at enabled items.
class Menu : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip in the base SetUp only leaves that function, so this one has to stop by itself;
        // otherwise it would build a window for a test that will not run.
        if (IsSkipped())
            return;
        // The window creates the session object of its run.
        delete Local;
        // Cleared at once so that the global does not point at the freed session object while the
        // window is being constructed.
        Local = nullptr;
        janela = std::make_unique<Janela>();
        // The menus are built by a direct call because the window is not shown here; tests that
        // need it on screen call show() themselves.
        janela->MontaMenus();
        // The first activation's checks and prompts are the main window's own tests: here the
        // window's activation, which arrives when the platform delivers it, runs none of them.
        janela->PrimeiraExecucao = false;
        janela->PrimeiraMensagem = false;
    }
    // Reverse order of SetUp: the window is destroyed first, while what the base fixture prepared
    // still exists, and only then does the base clean up.
    void TearDown() override
    {
        janela.reset(); // frees the session object it created
        SessionTest::TearDown();
    }

    // Logs a user in with the groups given and runs the rights pass over the window.
    void entra(const QList<qint64>& concedidos, const QList<qint64>& negados, bool semGrupo = false)
    {
        exq::test::Cadastro c(db());
        exq::test::UsuarioTeste u;
        // The counter keeps login, CPF, branch and group names distinct when one test calls entra
        // several times. The first call gives "u1", CPF 12345678901 and "FILIAL 1", the second
        // "u2", 12345678902 and "FILIAL 2".
        u.login = QStringLiteral("u%1").arg(++usuarios);
        u.cpf = QStringLiteral("%1").arg(12345678900LL + usuarios);
        u.filiais = {c.filial(QStringLiteral("FILIAL %1").arg(usuarios))};
        const int id = c.usuario(u);
        // With semGrupo the user belongs to no group at all, and both code lists are ignored. That
        // differs from passing two empty lists, which gives membership of two groups without
        // codes.
        if (!semGrupo) {
            // The user joins two groups, one that grants and one that denies. A code placed in
            // both lists tests the conflict, and the tests expect the denial to win.
            const int concede = c.grupo(QStringLiteral("CONCEDE %1").arg(usuarios), false);
            const int nega = c.grupo(QStringLiteral("NEGA %1").arg(usuarios), true);
            c.membro(id, concede);
            c.membro(id, nega);
            for (qint64 codigo : concedidos)
                c.operacao(concede, codigo);
            for (qint64 codigo : negados)
                c.operacao(nega, codigo);
        }
        // The session is filled in directly, without the login window. The order matters: the user
        // id must be in place before the operations are selected, and they must be selected before
        // the pass that applies them to the window.
        Local->idUsuario = id;
        Local->Nome = u.nome;
        Local->SelecionaOperacoes();
        Local->DesabilitaOperacoes(janela.get());
    }

    // Whether the user can reach and use the row: it and every submenu above it enabled.
    static bool utilizavel(const Linha& linha)
    {
        // Visibility is asked of the row alone, since hidden rows such as "Testes" must not be
        // walked. QAction reports its own flag here, so the answer does not depend on the menu
        // being open.
        if (!linha.acao->isEnabled() || !linha.acao->isVisible())
            return false;
        // An enabled item below a disabled submenu cannot be clicked. With only 113052249 granted,
        // "Sintético" itself may be enabled, yet "OS Pós-Serviços" above it is not, and the row
        // counts as unusable.
        for (const QAction* acima : linha.ancestrais)
            if (!acima->isEnabled())
                return false;
        return true;
    }

    // Finds a row by its full path, "&" marks included. Paths of separators can repeat and the
    // first match wins, so this suits items and submenus only. When nothing matches, the failure
    // is recorded without ending the test, and the result is null.
    QAction* acao(const QString& rota)
    {
        for (const Linha& l : linhasDaJanela(*janela))
            if (l.rota == rota)
                return l.acao;
        ADD_FAILURE() << "no item " << rota.toStdString();
        return nullptr;
    }

    // Every row's state against the rule: an item is enabled exactly when its screen is
    // registered and the user's rights allow its code; opening it gives its class and mode.
    void confereEstados()
    {
        const QList<Linha> linhas = linhasDaJanela(*janela);
        for (const Linha& linha : linhas) {
            SCOPED_TRACE(linha.rota.toStdString());
            const ItemDoMenu& item = *janela->Item(linha.acao);
            // Separators do not open anything, and hidden rows are outside the rule checked here:
            // their place and visibility are covered by the test that compares the whole table.
            if (linha.acao->isSeparator() || item.oculto)
                continue;
            const bool direito = Local->TemDireito(item.codigo);
            // A submenu has no screen that could be registered, so the right alone decides its
            // state, and it is not triggered.
            if (item.tipo == Tipo::Submenu) {
                EXPECT_EQ(linha.acao->isEnabled(), direito);
                continue;
            }
            // Looked up at run time rather than assumed, so the check holds both for a screen that
            // is linked in and for one that is not.
            const bool registrada = ScreenRegistry::contains(item.Classe());
            EXPECT_EQ(linha.acao->isEnabled(), registrada && direito);
            // Emptied before each click, so that the size checked below counts this row's openings
            // alone.
            janela->abertas.clear();
            // A disabled QAction ignores trigger(), which is why the list must stay empty for a
            // row without right or screen. For an enabled row the click goes through the window's
            // handler up to the recording AbreTela.
            linha.acao->trigger();
            if (registrada && direito) {
                // Guards the access to element 0 below. A failed assertion leaves this method
                // only, not the test that called it.
                ASSERT_EQ(janela->abertas.size(), 1);
                EXPECT_EQ(janela->abertas[0].classe, item.Classe());
                EXPECT_EQ(janela->abertas[0].modal, item.Modal());
            } else {
                EXPECT_TRUE(janela->abertas.isEmpty());
            }
        }
    }

    // Null until SetUp has run in full, and so also null in a skipped test; TearDown's reset
    // accepts that.
    std::unique_ptr<Janela> janela;
    // Raised by each entra call. Google Test makes a new fixture for each test, so numbering
    // starts again from 1.
    int usuarios = 0;
};

// Gives each non-zero code once, in table order. Rows can share a code, as "OS Pós-Serviços" and
// its "Analítico" share 113052226, and without the filter entra would grant the same operation
// twice to one group.
QList<qint64> codigosDaTabela()
{
    QList<qint64> codigos;
    for (const ItemDoMenu& item : exq::menu::Tabela())
        if (item.codigo != 0 && !codigos.contains(item.codigo))
            codigos.append(item.codigo);
    return codigos;
}

TEST_P(Menu, MenuBarOrder)
{
    QStringList titulos;
    for (const QAction* topo : janela->menuBar()->actions())
        titulos << topo->text();
    // Compares the complete list, so a missing, additional or misplaced title fails. "&Janela" has
    // no row in kMenus and is checked only here.
    EXPECT_EQ(titulos, (QStringList{"&Programa", "Cadastros", "Atendimento", "&Ferramentas", "Impressão", "ZPK",
                                    "&Janela", "Aj&uda"}));
    // This window's entries come before the base's in "&Programa" and after them elsewhere.
    EXPECT_EQ(janela->Programa1->actions().value(0)->text(), QStringLiteral("Parâmetros"));
    EXPECT_TRUE(janela->Programa1->actions().value(1)->isSeparator());
    // The table's two "&Programa" rows take places 0 and 1, so the base's login item must be
    // third. For a menu that is too short value() gives null, and the comparison fails instead of
    // reading past the end.
    EXPECT_EQ(janela->Programa1->actions().value(2), janela->FazerLogin1);
    // In "&Ferramentas" the base's password item stays ahead, and the separator at place 2 is the
    // first row that the table adds.
    EXPECT_EQ(janela->Ferramentas1->actions().value(1), janela->AlterarMinhaSenha1);
    EXPECT_TRUE(janela->Ferramentas1->actions().value(2)->isSeparator());
    EXPECT_EQ(janela->Ajuda1->actions().constLast()->text(), QStringLiteral("Testes"));
    // Items are named after their caption, numbered in menu order.
    const std::pair<const char*, const char*> nomes[] = {
        {"Parmetros1", "&Programa > Parâmetros"},
        {"Parmetros2", "ZPK > Parâmetros"},
        {"OrdensdeServio1", "Atendimento > Ordens de Serviço"},
        {"OrdemdeServio1", "Impressão > Ordem de Serviço"},
        {"MonitoramentodeOS1", "&Ferramentas > Monitoramento de OS"},
        {"MonitoramentodeOS2", "Impressão > OS > Monitoramento de OS"},
    };
    // The expected names show the rule: spaces and accented letters are dropped and a number is
    // added. "Parâmetros" becomes Parmetros1 in "&Programa" and Parmetros2 in "ZPK", since the
    // second has the same base name and comes later. Finding the action by name must lead to the
    // same object as finding it by path.
    for (const auto& [nome, rota] : nomes)
        EXPECT_EQ(janela->findChild<QAction*>(QString::fromUtf8(nome)), acao(QString::fromUtf8(rota))) << nome;
}

TEST_P(Menu, EveryItemHasItsPlaceCaptionCodeScreenAndMode)
{
    const QList<Linha> linhas = linhasDaJanela(*janela);
    const QList<const Esperado*> todos = esperados();
    // Must hold before the loop, which uses one index for both lists. One additional or missing
    // row would also shift all rows after it and bury the cause under unrelated failures.
    ASSERT_EQ(linhas.size(), todos.size());
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const Esperado& e = *todos[i];
        const Linha& linha = linhas[i];
        SCOPED_TRACE(e.rota);
        const ItemDoMenu& item = *janela->Item(linha.acao);
        EXPECT_EQ(linha.rota, QString::fromUtf8(e.rota));
        // The tag is what the rights pass has to go by, so it is read from the action itself and
        // not from the table entry.
        EXPECT_EQ(exq::direitos::Tag(linha.acao), e.codigo);
        EXPECT_EQ(item.Classe(), QString::fromUtf8(e.classe));
        // Checks the action's own flag. The window is not shown in this test, and that does not
        // affect QAction::isVisible.
        EXPECT_EQ(linha.acao->isVisible(), !e.oculto);
        switch (e.abre) {
        case '-':
            EXPECT_TRUE(linha.acao->isSeparator());
            break;
        case 'S':
            EXPECT_NE(linha.acao->menu(), nullptr);
            break;
        case 'M':
        case 'D':
            // Both kinds share this branch: the item must be modal for 'D' and not modal for 'M',
            // and neither may have a submenu.
            EXPECT_EQ(item.Modal(), e.abre == 'D');
            EXPECT_EQ(linha.acao->menu(), nullptr);
            break;
        default:
            // Reached by ' ', used for "Testes" alone: an item that has a place in the menu but no
            // screen class.
            EXPECT_TRUE(item.Classe().isEmpty());
        }
    }
}

TEST_P(Menu, ToolbarButtonsCarryHintAndCodeAndFollowTheirAction)
{
    QStringList nomes;
    // Takes in the base window's buttons and the separators too, unlike linhasDaJanela, so the
    // position of the table's buttons among the others is fixed as well.
    for (QAction* acao : janela->TLB->actions())
        nomes << (acao->isSeparator() ? QStringLiteral("-") : janela->TLB->widgetForAction(acao)->objectName());
    EXPECT_EQ(nomes, (QStringList{"ToolButton1", "ToolButton2", "-", "ToolButton4", "-", "btn1", "btnAcordoOS",
                                  "btnConsultaAcordoOS", "TbtBarraLateral", "btnOrcamento"}));
    const std::pair<const char*, const char*> dicas[] = {
        {"ToolButton4", "Abre o cadastro de Ordens de Serviço"},
        {"btn1", "Impressão de Ordem de Serviço"},
        {"btnAcordoOS", "Acordo de OS"},
        {"btnConsultaAcordoOS", "Consulta Acordo OS"},
        {"TbtBarraLateral", "Exibe a janela de Monitoramento de OS"},
        {"btnOrcamento", "Abre o cadastro de Orçamento"},
    };
    for (const auto& [nome, dica] : dicas) {
        auto* botao = janela->findChild<QToolButton*>(QString::fromUtf8(nome));
        ASSERT_NE(botao, nullptr) << nome;
        EXPECT_EQ(botao->toolTip(), QString::fromUtf8(dica));
        // Button and action are separate objects with a tag each. If the two differed, the rights
        // pass could treat the button otherwise than the action it shows.
        EXPECT_EQ(exq::direitos::Tag(botao), exq::direitos::Tag(botao->defaultAction()));
        EXPECT_EQ(botao->size(), QSize(55, 54));
    }
}

TEST_P(Menu, EnabledExactlyWhenRegisteredAndAllowed)
{
    // Everything granted but the causes-of-death registry, granted and denied.
    entra(codigosDaTabela(), {102040100});
    {
        SCOPED_TRACE("all granted");
        confereEstados();
    }
    // confereEstados takes its expectation from TemDireito, so an error in that method would agree
    // with itself. These fixed paths state the outcome independently: the denied code is disabled
    // although it was also granted, and its neighbour is enabled.
    EXPECT_FALSE(acao(QStringLiteral("Cadastros > Tabelas Gerais > Causas de Morte"))->isEnabled());
    EXPECT_TRUE(acao(QStringLiteral("Cadastros > Tabelas Gerais > &Profissão"))->isEnabled());
    // A second rights pass keeps each item as the first left it: a screen not built (none
    // remains in this build) disabled with its right granted, a built one enabled.
    Local->DesabilitaOperacoes(janela.get());
    {
        SCOPED_TRACE("second rights pass");
        confereEstados();
    }
    EXPECT_TRUE(acao(QStringLiteral("Impressão > Cerimonial > Uso do Cerimonial"))->isEnabled());
    EXPECT_TRUE(acao(QStringLiteral("Atendimento > Ordens de Serviço"))->isEnabled());
    EXPECT_TRUE(acao(QStringLiteral("Impressão > Acordo de OS > Acompanhamento de Meta"))->isEnabled());

    // A different user on the same window: items enabled for the first user must now be disabled.
    // The three codes cover an MDI screen, an item under a submenu with its own code, and a modal
    // screen.
    entra({102024000, 113052249, 113052261}, {});
    {
        SCOPED_TRACE("three codes");
        confereEstados();
    }
    EXPECT_TRUE(acao(QStringLiteral("Cadastros > Tabelas Gerais > &Profissão"))->isEnabled());
    EXPECT_TRUE(
        acao(QStringLiteral("Cadastros > Administrativos > Acordos OS > Parâmetro Acordo OS (Qtd. Dia Vencido)"))
            ->isEnabled());
    // Disabled here because the code is not granted at all; for the first user it was disabled by
    // a denial.
    EXPECT_FALSE(acao(QStringLiteral("Cadastros > Tabelas Gerais > Causas de Morte"))->isEnabled());

    // The third argument leaves the user without any group, so the rights pass has no grant or
    // denial to work from.
    entra({}, {}, true);
    {
        SCOPED_TRACE("no group");
        confereEstados();
    }
}

TEST_P(Menu, WithoutTheOrdersCodeBothRoutesToOrdersAreDisabled)
{
    QList<qint64> codigos = codigosDaTabela();
    // Only this code is taken away, so a disabled route below is due to it and not to some other
    // missing right.
    codigos.removeAll(103110000);
    entra(codigos, {});
    EXPECT_FALSE(acao(QStringLiteral("Atendimento > Ordens de Serviço"))->isEnabled());
    EXPECT_FALSE(acao(QStringLiteral("TLB > ToolButton4"))->isEnabled());
    // The button is looked up separately, because a disabled action on the toolbar must also show
    // as a disabled button.
    EXPECT_FALSE(janela->findChild<QToolButton*>(QStringLiteral("ToolButton4"))->isEnabled());
}

TEST_P(Menu, AfterServiceSummaryNeedsTheCodeOfItsSubmenu)
{
    entra({113052249}, {});
    const QString sintetico = QStringLiteral("Impressão > OS > OS Pós-Serviços > Sintético");
    // Searches the rows directly instead of calling acao, because the check needs the submenus
    // above the item as well as its action.
    for (const Linha& linha : linhasDaJanela(*janela))
        if (linha.rota == sintetico) {
            EXPECT_FALSE(utilizavel(linha));
            // Ancestors run from the outside in, here "Impressão", "OS", "OS Pós-Serviços", so the
            // last one is the submenu whose code 113052226 was not granted.
            EXPECT_FALSE(linha.ancestrais.constLast()->isEnabled());
        }
    // With the submenu's code added, the way to the item opens. The submenu is checked by itself,
    // as its state depends on the right alone.
    entra({113052249, 113052226}, {});
    EXPECT_TRUE(acao(QStringLiteral("Impressão > OS > OS Pós-Serviços"))->isEnabled());
}

// The after-service delinquency lists every branch's defaulting contracts with their debt: its
// item needs a right of its own, granted, denied or absent.
TEST_P(Menu, AfterServiceDelinquencyNeedsItsOwnCode)
{
    const QString rota = QStringLiteral("Impressão > Comercial > Inadimplência - Pós Serviço");
    // The granted case compares with this instead of true, so the test follows the general rule
    // that a right enables only a registered screen.
    const bool construida = ScreenRegistry::contains(QStringLiteral("TfrmImpInadimplenciaPosServico"));
    entra({}, {}, true);
    QAction* item = acao(rota);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(exq::direitos::Tag(item), 113052361);
    EXPECT_FALSE(item->isEnabled()) << "absent";
    entra({113052361}, {});
    EXPECT_EQ(acao(rota)->isEnabled(), construida) << "granted";
    // The same code in the granting and in the denying group: the denial has to win.
    entra({113052361}, {113052361});
    EXPECT_FALSE(acao(rota)->isEnabled()) << "denied";
}

TEST_P(Menu, HandlerAsksForTheRightAgain)
{
    entra({}, {}, true);
    QAction* item = acao(QStringLiteral("Cadastros > Tabelas Gerais > Causas de Morte"));
    ASSERT_FALSE(item->isEnabled());
    // Needed for the test to prove anything: a disabled action would swallow the trigger, and the
    // empty list would then say nothing about the check made inside the handler.
    item->setEnabled(true); // as if something had enabled it by mistake
    item->trigger();
    EXPECT_TRUE(janela->abertas.isEmpty());
}

TEST_P(Menu, EveryCodeReachesTheOperationsTable)
{
    // Writes the codes the program knows into the table, which is then read back with plain SQL.
    // Expecting exactly 1 catches a code that is missing as well as one stored twice.
    exq::direitos::SincronizaOperacoes(db());
    for (qint64 codigo : codigosDaTabela())
        EXPECT_EQ(
            db().scalar(QStringLiteral("SELECT COUNT(*) FROM segOperacao WHERE cdOperacao = :cd"), {{":cd", codigo}})
                .toInt(),
            1)
            << codigo;
}

TEST_P(Menu, AboutWindowListsEveryItemWithItsCode)
{
    // Only the screen opened below needs its right; the list is expected to hold the other items
    // too, whether they are enabled or not.
    entra({102040100}, {});
    janela->abreDeVerdade = true;
    acao(QStringLiteral("Cadastros > Tabelas Gerais > Causas de Morte"))->trigger();
    ASSERT_EQ(janela->mdiArea()->subWindowList().size(), 1);
    // Emitted by hand because the menu is never opened here. The point is to have an entry such as
    // "&1 ..." present, so that the next check can show that ItensDoMenu leaves it out.
    emit janela->Janela1->aboutToShow(); // lists the open window in "&Janela"
    const QList<QPair<QString, QString>> itens = janela->ItensDoMenu();
    // Open windows are listed with a leading "&1 ", and separators have no text; neither is a menu
    // item, so neither may appear.
    for (const auto& [titulo, codigo] : itens)
        EXPECT_FALSE(titulo.startsWith(QStringLiteral("&1 ")) || titulo.isEmpty()) << titulo.toStdString();
    EXPECT_TRUE(itens.contains(qMakePair(QStringLiteral("Ordens de Serviço"), QStringLiteral("103110000"))));
    EXPECT_TRUE(itens.contains(qMakePair(QStringLiteral("OS Fora de Atuação"), QStringLiteral("12050717"))));
    // An item without a code is still listed, with "0" as its code, and so are the titles of the
    // menu bar, as the first entry shows.
    EXPECT_TRUE(itens.contains(qMakePair(QStringLiteral("Fazer Login"), QStringLiteral("0"))));
    EXPECT_EQ(itens.constFirst(), qMakePair(QStringLiteral("&Programa"), QStringLiteral("0")));
}

TEST_P(Menu, OpeningARegisteredScreenTwiceGivesOneWindow)
{
    entra({102040100}, {});
    janela->abreDeVerdade = true;
    janela->show();
    QAction* item = acao(QStringLiteral("Cadastros > Tabelas Gerais > Causas de Morte"));
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    ASSERT_EQ(janela->mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow* primeira = janela->mdiArea()->subWindowList().constFirst();
    // The subwindow only wraps the screen, so the class name is read from the widget inside it.
    EXPECT_STREQ(primeira->widget()->metaObject()->className(), "TfrmCadCausaMorte");
    // Minimised, the open screen comes back to the front on the second click.
    primeira->showMinimized();
    item->trigger();
    ASSERT_EQ(janela->mdiArea()->subWindowList().size(), 1);
    // Comparing the pointer shows that the second click reused the window, where a count of 1
    // could also mean that it was closed and opened again.
    EXPECT_EQ(janela->mdiArea()->subWindowList().constFirst(), primeira);
    EXPECT_FALSE(primeira->isMinimized());
    EXPECT_EQ(janela->mdiArea()->activeSubWindow(), primeira);
}

// The ceremonialist registry has a handler of the main window that no menu item calls: it opens
// the screen by its class name, as the menu does, once.
TEST_P(Menu, CeremonialistHandlerOpensItsRegistryOnce)
{
    entra({}, {});
    janela->abreDeVerdade = true;
    janela->show();
    // Called directly, since no action leads here; the second call must find the window that the
    // first one opened.
    janela->CadastroDeCerimonialistaClick();
    janela->CadastroDeCerimonialistaClick();
    ASSERT_EQ(janela->mdiArea()->subWindowList().size(), 1);
    EXPECT_STREQ(janela->mdiArea()->subWindowList().constFirst()->widget()->metaObject()->className(),
                 "TfrmCadCerimonialista");
}

// "Componentes Comissionados" has a handler of the main window that no menu item calls: it opens
// the list by its class name as a modal window of its own, outside the MDI area.
TEST_P(Menu, CommissionedComponentsHandlerOpensTheListModally)
{
    entra({}, {});
    janela->show();
    QStringList abertas;
    QTimer fecha;
    // The handler called below does not return until its dialog closes, so the dialog is inspected
    // and rejected from this timer, which fires inside the dialog's own event loop.
    QObject::connect(&fecha, &QTimer::timeout, [&abertas] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // Joins class, title and a flag into one text, with 1 for a dialog without a parent. A
            // single comparison then checks all three, and the length of the list shows that the
            // dialog appeared once.
            abertas << QString::fromLatin1(modal->metaObject()->className()) + u'|' + modal->windowTitle() + u'|' +
                           QString::number(modal->parent() == nullptr);
            modal->reject();
        }
    });
    // Started before the blocking call, because nothing after that call runs while the dialog is
    // open. It repeats, so a tick that comes before the dialog is up does no harm.
    fecha.start(5);
    janela->ConfigurarComissionamento1Click();
    EXPECT_EQ(abertas, QStringList{QStringLiteral("TfrmComissaoComponenteOS|Componentes Comissionados|1")});
    EXPECT_TRUE(janela->mdiArea()->subWindowList().isEmpty());
}

// The screens on which Esc does nothing (the accounting export, which a stray Esc must not close
// in the middle of choosing its folder and filters).
const QSet<QString> kEscNaoFecha{QStringLiteral("TfrmExportacaoMastermaq")};

// Presses every enabled button of a screen's toolbar, each from rest (an insert or edit it
// starts is cancelled), then presses Esc on the screen.
void usaEFechaComEsc(TfrmSimples* tela)
{
    // The list is taken once, but visibility and enabled state are tested just before each click,
    // because an earlier button may have changed them.
    const QList<QToolButton*> botoes = tela->findChildren<QToolButton*>();
    for (QToolButton* botao : botoes) {
        if (!botao->isVisible() || !botao->isEnabled())
            continue;
        botao->click();
        // An insert or edit normally disables other buttons; cancelling it brings the screen back
        // to rest, so the next button is tried in the same state as the first.
        if (auto* cancela = tela->findChild<QToolButton*>(QStringLiteral("tbtCancela"));
            cancela && cancela->isEnabled())
            cancela->click();
    }
    // Esc is sent to the control that has the focus, as from a real keyboard, so it has to travel
    // up to the screen. Without a focused control the screen receives it directly.
    QWidget* alvo = tela->focusWidget() ? tela->focusWidget() : tela;
    // A screen that asks before it closes (the service orders) is answered Yes.
    exq::test::dialogs().answers.enqueue(mrYes);
    QTest::keyClick(alvo, Qt::Key_Escape);
}

// Modal screens run their own loop: they are used and closed from inside it. A timer never
// fires again while its own handler runs, so each modal screen is handed to `usa` from a
// one-shot timer of its own, and the watch stays free for the menus and dialogs it opens: a
// drop-down menu is closed, a modal dialog that is not a screen is cancelled.
void vigiaModais(QTimer& vigia, QSet<const QWidget*>& emUso, const std::function<void(TfrmSimples*)>& usa)
{
    // emUso is captured by reference and usa by copy, so the set must outlive the timer. Callers
    // declare the set before the timer; destruction runs in reverse order and removes the timer
    // first.
    QObject::connect(&vigia, &QTimer::timeout, [&emUso, usa] {
        // An open menu takes the input ahead of any modal window, so it is closed first. Whatever
        // lies below it is dealt with on a later tick.
        if (QWidget* menu = QApplication::activePopupWidget()) {
            menu->close();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        // Without the test on emUso, each tick would start usa again on a screen that is still
        // being used.
        if (!modal || !modal->isVisible() || emUso.contains(modal))
            return;
        // Tested before the plain dialog, so that a screen is handed to usa and not simply
        // rejected.
        if (auto* tela = qobject_cast<TfrmSimples*>(modal)) {
            emUso.insert(tela);
            // The screen is also the context object of the timer, so the call is dropped if the
            // screen is destroyed before it is due.
            QTimer::singleShot(0, tela, [&emUso, usa, tela] {
                usa(tela);
                // Taken out again so that a later screen that happens to get the same address is
                // not mistaken for one already in use.
                emUso.remove(tela);
            });
        } else if (auto* dialogo = qobject_cast<QDialog*>(modal)) {
            dialogo->reject();
        }
    });
    vigia.start(10);
}

// The first administrator of a fresh database walks every enabled item of the menus and the
// toolbar: each opens its screen, every enabled toolbar button of the screen is pressed and
// Esc closes it. Nothing aborts and nothing is refused.
TEST_P(Menu, FirstAdministratorWalksEveryEnabledItem)
{
    exq::test::EntraComoPrimeiroAdministrador(db());
    Local->DesabilitaOperacoes(janela.get()); // as after the login
    janela->abreDeVerdade = true;
    janela->show();
    QStringList modais;
    // Declared before the timer, whose handler keeps a reference to it.
    QSet<const QWidget*> emUso;
    QTimer vigia;
    // Records the class before using the screen, so the loop below can still tell which modal
    // screens appeared after they have closed.
    vigiaModais(vigia, emUso, [&modais](TfrmSimples* tela) {
        modais << QString::fromLatin1(tela->metaObject()->className());
        usaEFechaComEsc(tela);
    });
    int abertas = 0;
    // The row list is built once, before any screen opens; usability is then asked again for each
    // row as the walk reaches it.
    for (const Linha& linha : linhasDaJanela(*janela)) {
        const ItemDoMenu& item = *janela->Item(linha.acao);
        if (linha.acao->isSeparator() || item.tipo == Tipo::Submenu || !utilizavel(linha))
            continue;
        SCOPED_TRACE(linha.rota.toStdString());
        // For a modal item this returns only after the watch has used and closed the screen. For
        // an MDI item it returns with the screen open, and the code below uses it.
        linha.acao->trigger();
        ++abertas;
        if (item.Modal()) {
            EXPECT_TRUE(modais.contains(item.Classe())) << "the modal screen opened";
        } else {
            QMdiSubWindow* sub = janela->mdiArea()->activeSubWindow();
            ASSERT_NE(sub, nullptr);
            auto* tela = qobject_cast<TfrmSimples*>(sub->widget());
            ASSERT_NE(tela, nullptr);
            EXPECT_EQ(QString::fromLatin1(tela->metaObject()->className()), item.Classe());
            usaEFechaComEsc(tela);
            // A screen that keeps Esc for nothing stays open; it is closed as its window is.
            if (kEscNaoFecha.contains(item.Classe())) {
                EXPECT_FALSE(janela->mdiArea()->subWindowList().isEmpty()) << "Esc did nothing";
                // Close() is called directly because Esc is expected to leave this screen open,
                // and the check after it needs an empty MDI area for every row.
                tela->Close();
            }
        }
        // Objects given to deleteLater wait for the event loop, which this test does not return to
        // between rows. Delivering the event here removes the closed window before the area is
        // counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(janela->mdiArea()->subWindowList().isEmpty()) << "Esc closed the screen";
        // Refusals and errors reach the user as messages, so they are searched by their text: a
        // screen could open and close properly and still have reported one.
        for (const QString& texto : exq::test::dialogs().messages()) {
            EXPECT_FALSE(texto.startsWith(QStringLiteral("Sem permissão"))) << texto.toStdString();
            EXPECT_FALSE(texto.contains(QStringLiteral("ACONTECEU UM ERRO"))) << texto.toStdString();
        }
        exq::test::resetDialogs();
    }
    // Keeps the test from passing when every row was skipped, for example because the login gave
    // no rights.
    EXPECT_GT(abertas, 0);
}

// Whether the user can reach a control: inside each of its parents up to the window and inside
// `vista`, the part of the window that shows; in a page that scrolls, the page itself must be
// in view (the control is reached by scrolling).
bool alcancavel(const QWidget* controle, const QRect& vista)
{
    // Rectangles are compared in the coordinates of the top-level window; for an MDI child that is
    // the main window, not the subwindow.
    const QWidget* janela = controle->window();
    const QRect area(controle->mapTo(janela, QPoint(0, 0)), controle->size());
    for (const QWidget* acima = controle->parentWidget(); acima && acima != janela; acima = acima->parentWidget()) {
        // At this point acima may be a scroll area's viewport. What lies inside it can be scrolled
        // into view, so the question passes to the scroll area itself, which must be reachable in
        // its turn.
        const auto* rolagem = qobject_cast<const QScrollArea*>(acima->parentWidget());
        if (rolagem && rolagem->viewport() == acima)
            return alcancavel(rolagem, vista);
        // One pixel of tolerance on each side: in a parent covering x from 0 to 99, a control may
        // run from -1 to 100, while one that reaches 101 counts as cut off.
        const QRect visivel(acima->mapTo(janela, QPoint(0, 0)), acima->size());
        if (!visivel.adjusted(-1, -1, 1, 1).contains(area))
            return false;
    }
    return vista.adjusted(-1, -1, 1, 1).contains(area);
}

// Every tab bar and button the screen shows lies where the user can reach it; `onde` names the
// tabs chosen on the way.
void confereAlcance(QWidget* tela, const QRect& vista, const QString& onde, QStringList& foraDeVista)
{
    QCoreApplication::sendPostedEvents(); // the layouts of what was just shown
    for (QWidget* w : tela->findChildren<QWidget*>()) {
        // Widgets on tab pages other than the current one are not visible and are skipped here;
        // percorreAbas brings each page to the front and checks again.
        if (!w->isVisible() || !(qobject_cast<QTabBar*>(w) || qobject_cast<QAbstractButton*>(w)))
            continue;
        if (!alcancavel(w, vista)) {
            const auto* botao = qobject_cast<QAbstractButton*>(w);
            // The tab path starts with " > " when there is one, so it follows the class name
            // without a space in the pattern. A button without an object name is reported by its
            // caption. Passing all parts in one arg call keeps a "%1" inside a caption from being
            // replaced.
            foraDeVista << QStringLiteral("%1%2 %3 \"%4\"")
                               .arg(QString::fromLatin1(tela->metaObject()->className()), onde,
                                    QString::fromLatin1(w->metaObject()->className()),
                                    w->objectName().isEmpty() && botao ? botao->text() : w->objectName());
        }
    }
}

// The page control's own tab widgets: those with no other page control between them and `raiz`.
QList<QTabWidget*> abasDiretas(QWidget* raiz)
{
    // The nested tab widgets are left to percorreAbas, which asks again with each page as raiz;
    // taking them here as well would visit them before their page is selected.
    QList<QTabWidget*> diretas;
    for (QTabWidget* abas : raiz->findChildren<QTabWidget*>()) {
        bool direta = true;
        // Climbs from the tab widget to raiz and rejects it if another tab widget lies between.
        // raiz itself is not tested, so it may be a page of one.
        for (QWidget* w = abas->parentWidget(); w && w != raiz; w = w->parentWidget())
            if (qobject_cast<QTabWidget*>(w))
                direta = false;
        if (direta && abas->isVisible())
            diretas << abas;
    }
    return diretas;
}

// Checks the screen on each tab it can show, the tabs inside each page included.
void percorreAbas(QWidget* tela, QTabWidget* abas, const QRect& vista, const QString& onde, QStringList& foraDeVista)
{
    // -1 for a tab widget without pages: the loop then does nothing, and nothing is restored at
    // the end.
    const int original = abas->currentIndex();
    for (int i = 0; i < abas->count(); ++i) {
        if (!abas->isTabVisible(i) || !abas->isTabEnabled(i))
            continue;
        // Makes the page's controls visible, without which confereAlcance would pass over them.
        abas->setCurrentIndex(i);
        const QString aqui = onde + QStringLiteral(" > ") + abas->tabText(i);
        // Checks the whole screen again, not just the page, since a change of page can move or
        // resize controls outside it.
        confereAlcance(tela, vista, aqui, foraDeVista);
        for (QTabWidget* internas : abasDiretas(abas->widget(i)))
            percorreAbas(tela, internas, vista, aqui, foraDeVista);
    }
    // Puts the first page back, so that the remaining tab widgets are checked with the screen as
    // it opened.
    if (original >= 0 && abas->isVisible())
        abas->setCurrentIndex(original);
}

void confereTela(QWidget* tela, const QRect& vista, QStringList& foraDeVista)
{
    // First the screen as it opens, with an empty path; this also covers screens without tabs.
    confereAlcance(tela, vista, QString(), foraDeVista);
    for (QTabWidget* abas : abasDiretas(tela))
        percorreAbas(tela, abas, vista, QString(), foraDeVista);
}

// On a 1366x768 monitor with the main window maximised, every screen the menus open keeps its
// tab bars and buttons where the user can reach them: what does not fit scrolls.
TEST_P(Menu, EveryScreenFitsAMaximisedWindowOnA1366x768Monitor)
{
    exq::test::EntraComoPrimeiroAdministrador(db());
    Local->DesabilitaOperacoes(janela.get());
    janela->abreDeVerdade = true;
    // The room a maximised window has below its title bar and above a desktop panel.
    janela->setGeometry(0, 0, 1366, 712);
    janela->show();
    QStringList foraDeVista;
    QSet<const QWidget*> emUso;
    QTimer vigia;
    vigiaModais(vigia, emUso, [&foraDeVista](TfrmSimples* tela) {
        // A window of its own is checked against the monitor, in its own coordinates.
        const QRect monitor(QPoint(0, 0), QSize(1366, 768));
        // Moves the monitor into the window's own coordinates. For a window at (100, 50) the
        // monitor starts at (-100, -50) and ends at x 1265, so a button at x 1300 would be
        // reported.
        confereTela(tela, monitor.translated(-tela->geometry().topLeft()), foraDeVista);
        exq::test::dialogs().answers.enqueue(mrYes);
        tela->Close();
        // A modal screen that stays open would hold up the trigger that opened it, and the loop
        // over the rows would never go on; reject ends it when Close did not.
        if (tela->isVisible())
            tela->reject();
    });
    QMdiArea* area = janela->mdiArea();
    for (const Linha& linha : linhasDaJanela(*janela)) {
        const ItemDoMenu& item = *janela->Item(linha.acao);
        if (linha.acao->isSeparator() || item.tipo == Tipo::Submenu || !utilizavel(linha))
            continue;
        SCOPED_TRACE(linha.rota.toStdString());
        linha.acao->trigger();
        if (!item.Modal()) {
            QMdiSubWindow* sub = area->activeSubWindow();
            ASSERT_NE(sub, nullptr);
            // The visible part is the viewport of the MDI area in main window coordinates, which
            // leaves out menu bar and toolbar. Taken per row, it follows any change in the area's
            // size.
            const QRect vista(area->viewport()->mapTo(janela.get(), QPoint(0, 0)), area->viewport()->size());
            confereTela(sub->widget(), vista, foraDeVista);
            exq::test::dialogs().answers.enqueue(mrYes);
            sub->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        exq::test::resetDialogs();
    }
    // Problems are collected over all screens and reported together, one per line, so a single run
    // shows every control that is out of reach.
    EXPECT_TRUE(foraDeVista.isEmpty()) << foraDeVista.join(QLatin1Char('\n')).toStdString();
}

// Tests written with TEST_P do not run until their fixture is instantiated with parameters, so
// this line is what makes the tests above run.
EXQ_INSTANTIATE_DB_TEST(Menu);

} // namespace
