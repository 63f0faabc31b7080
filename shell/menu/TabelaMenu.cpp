// The main window's menu items and toolbar buttons, and the registration of their right codes.
#include "shell/menu/TabelaMenu.h"

#include "core/services/RightsServices.h"

#include <QSet>

namespace exq::menu {

namespace {

// clang-format off
constexpr ItemDoMenu kTabela[] = {
    // Menu "&Programa": first, before the base's own items.
    {Tipo::Item, "Programa1", "", "Parâmetros", 101010000, "TfrmParametros", Abertura::Modal, false, "contracts", ""},
    {Tipo::Separador, "Programa1", "", "", 0, "", Abertura::Nenhuma, false, "", ""},
    // Menu "Cadastros".
    {Tipo::Submenu, "Cadastros1", "", "Administrativos", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Cadastros1", "Administrativos", "Procedimentos", 102040300, "TfrmCadProcedimento", Abertura::Mdi, false, "registries", ""},
    {Tipo::Item, "Cadastros1", "Administrativos", "Serviço Prestado", 106290000, "TfrmCadServicoPrestado", Abertura::Mdi, false, "registries", ""},
    {Tipo::Item, "Cadastros1", "Administrativos", "&Formas de Pagamento", 102041100, "TfrmCadFormaPagamento", Abertura::Mdi, false, "registries", ""},
    {Tipo::Item, "Cadastros1", "Administrativos", "Componentes", 102040900, "TfrmCadComponente", Abertura::Mdi, false, "registries", ""},
    {Tipo::Item, "Cadastros1", "Administrativos", "Serviços por Tipo de OS", 102040800, "TfrmCadServicoTipoOS", Abertura::Mdi, false, "contracts", ""},
    {Tipo::Item, "Cadastros1", "Administrativos", "Status de OS", 102040600, "TfrmCadStatusOS", Abertura::Mdi, false, "registries", ""},
    {Tipo::Item, "Cadastros1", "Administrativos", "Tipos de OS", 102040700, "TfrmCadTipoOS", Abertura::Mdi, false, "registries", ""},
    {Tipo::Item, "Cadastros1", "Administrativos", "Grupo de Comissão", 106291100, "TfrmCadGrupoComissao", Abertura::Mdi, false, "commissions", ""},
    {Tipo::Item, "Cadastros1", "Administrativos", "Desconto Por Grupo", 113052218, "TfrmCadDescontoGrupo", Abertura::Mdi, false, "registries", ""},
    {Tipo::Submenu, "Cadastros1", "Administrativos", "Comissão", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Cadastros1", "Administrativos > Comissão", "Inadimplência", 113052239, "TfrmCadMetaComissaoAdimplencia", Abertura::Mdi, false, "commissions", ""},
    {Tipo::Submenu, "Cadastros1", "Administrativos", "Acordos OS", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Cadastros1", "Administrativos > Acordos OS", "Desconto Acordos OS", 113052235, "TfrmCadDescontoAcordoOS", Abertura::Mdi, false, "service_orders", ""},
    {Tipo::Item, "Cadastros1", "Administrativos > Acordos OS", "Parâmetro Acordo OS (Qtd. Dia Vencido)", 113052261, "TfrmParametroAcordoOS", Abertura::Modal, false, "registries", ""},
    {Tipo::Item, "Cadastros1", "Administrativos", "Tipos de de Ajuda de Custo", 113052338, "TfrmCadTipoAjudaDeCusto", Abertura::Mdi, false, "registries", ""},
    {Tipo::Item, "Cadastros1", "Administrativos", "Coberturas dos Serviços", 113052342, "TfrmCadCoberturaPlano", Abertura::Mdi, false, "registries", ""},
    {Tipo::Submenu, "Cadastros1", "", "Locais", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Cadastros1", "Locais", "Cemitérios", 102040200, "TfrmCadCemiterio", Abertura::Mdi, false, "registries", ""},
    {Tipo::Item, "Cadastros1", "Locais", "Empresas Parceiras", 113052096, "TfrmCadParceiro", Abertura::Mdi, false, "supervision", ""},
    {Tipo::Item, "Cadastros1", "Locais", "Salas", 113052112, "TfrmCadSala", Abertura::Mdi, false, "ceremonial", ""},
    {Tipo::Submenu, "Cadastros1", "", "Tabelas Gerais", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Cadastros1", "Tabelas Gerais", "Causas de Morte", 102040100, "TfrmCadCausaMorte", Abertura::Mdi, false, "registries", ""},
    {Tipo::Item, "Cadastros1", "Tabelas Gerais", "Itens Auxiliares", 113052060, "TfrmCadItemAuxiliar", Abertura::Mdi, false, "registries", ""},
    {Tipo::Item, "Cadastros1", "Tabelas Gerais", "Executantes", 102040500, "TfrmCadExecutante", Abertura::Mdi, false, "registries", ""},
    {Tipo::Item, "Cadastros1", "Tabelas Gerais", "Médicos", 102040400, "TfrmCadMedico", Abertura::Mdi, false, "registries", ""},
    {Tipo::Item, "Cadastros1", "Tabelas Gerais", "Tipo de Falecido", 102041200, "TfrmCadTipoFalecido", Abertura::Mdi, false, "registries", ""},
    {Tipo::Item, "Cadastros1", "Tabelas Gerais", "Grupos de Componentes", 102041000, "TfrmCadGrupoComponente", Abertura::Mdi, false, "registries", ""},
    {Tipo::Item, "Cadastros1", "Tabelas Gerais", "&Profissão", 102024000, "TfrmCadProfissao", Abertura::Mdi, false, "registries", ""},
    {Tipo::Item, "Cadastros1", "Tabelas Gerais", "Bancos", 113052254, "TfrmCadBanco", Abertura::Mdi, false, "registries", ""},
    {Tipo::Submenu, "Cadastros1", "", "Elogios/Reclamações", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Cadastros1", "Elogios/Reclamações", "Tipo de Inclusão", 113052071, "TfrmCadTipoInclusao", Abertura::Mdi, false, "registries", ""},
    {Tipo::Item, "Cadastros1", "Elogios/Reclamações", "Tipo de Assunto", 113052072, "TfrmCadTipoAssunto", Abertura::Mdi, false, "registries", ""},
    {Tipo::Submenu, "Cadastros1", "", "Cerimônia", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Cadastros1", "Cerimônia", "Cerimonial", 113052103, "TfrmCadCerimonial", Abertura::Mdi, false, "ceremonial", ""},
    {Tipo::Separador, "Cadastros1", "Cerimônia", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Cadastros1", "Cerimônia", "Cerimonialista", 113052102, "TfrmCadCerimonialista", Abertura::Mdi, false, "ceremonial", ""},
    {Tipo::Separador, "Cadastros1", "Cerimônia", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Cadastros1", "Cerimônia", "Comissão Componente Cerimonial", 113052104, "TfrmCadComissaoComponente", Abertura::Mdi, false, "commissions", ""},
    {Tipo::Item, "Cadastros1", "Cerimônia", "Regional de Serviço", 113052108, "TfrmCadGerenteServico", Abertura::Mdi, false, "ceremonial", ""},
    {Tipo::Item, "Cadastros1", "Cerimônia", "Ajuda de Custo / Prêmio Cerimonial", 113052219, "TfrmCadComissaoCerimonial", Abertura::Mdi, false, "ceremonial", ""},
    {Tipo::Separador, "Cadastros1", "Cerimônia", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Cadastros1", "Cerimônia", "Filiais Sem Valor de Piso", 113052263, "TfrmListaFiliaisSemPisoCerimonial", Abertura::Mdi, false, "registries", ""},
    {Tipo::Item, "Cadastros1", "", "Sala / OS", 113052113, "TfrmSalaOS", Abertura::Mdi, false, "ceremonial", ""},
    {Tipo::Item, "Cadastros1", "", "Contingência", 106291000, "TfrmCadContingencia", Abertura::Mdi, false, "supervision", ""},
    {Tipo::Item, "Cadastros1", "", "Orçamento para Serviço - O.S", 114000060, "TfrmCadOrcamento", Abertura::Mdi, true, "sales", ""},
    // Menu "Atendimento".
    {Tipo::Item, "Atendimento1", "", "Ordens de Serviço", 103110000, "TfrmCadOS", Abertura::Mdi, false, "service_orders", ""},
    {Tipo::Item, "Atendimento1", "", "Resgate de Promissórias", 103131000, "TfrmCadResgatePromissoria", Abertura::Mdi, false, "sales", ""},
    {Tipo::Item, "Atendimento1", "", "Venda de Componentes", 103130000, "TfrmCadVenda", Abertura::Mdi, false, "sales", ""},
    {Tipo::Separador, "Atendimento1", "", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Atendimento1", "", "Baixar Parcelas da Venda", 113052114, "TfrmBaixaParcelasVenda", Abertura::Mdi, true, "sales", ""},
    {Tipo::Item, "Atendimento1", "", "Baixa Retroativa", 102031040, "TfrmBaixaRetroativa", Abertura::Mdi, false, "service_orders", ""},
    {Tipo::Separador, "Atendimento1", "", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Atendimento1", "", "Estornar Parcelas", 102031030, "TfrmEstornoParcelamento", Abertura::Mdi, false, "service_orders", ""},
    {Tipo::Item, "Atendimento1", "", "Solicitações de Exclusão de OS", 113052080, "TfrmExclusaoOS", Abertura::Mdi, false, "supervision", ""},
    {Tipo::Item, "Atendimento1", "", "Solicitações de Exclusão de Venda", 113052093, "TfrmExclusaoVenda", Abertura::Mdi, false, "sales", ""},
    {Tipo::Separador, "Atendimento1", "", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Atendimento1", "", "Solicitações de Análise OS's do Usuário", 113052101, "TfrmSolicitacoesUsuario", Abertura::Mdi, false, "supervision", ""},
    {Tipo::Item, "Atendimento1", "", "Atendimento Pós Serviço", 113052229, "TfrmSolicitacaoPosServico", Abertura::Mdi, false, "ceremonial", ""},
    // Menu "&Ferramentas": after the base's items.
    {Tipo::Separador, "Ferramentas1", "", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Ferramentas1", "", "Monitoramento de OS", 104230000, "TfrmMonitoraOS", Abertura::Mdi, false, "supervision", ""},
    {Tipo::Item, "Ferramentas1", "", "Monitoramento de OS Seguradas", 113052210, "TfrmAnaliseSinistro", Abertura::Mdi, false, "supervision", ""},
    {Tipo::Item, "Ferramentas1", "", "Monitoramento de Veículo", 113052115, "TfrmMonitoraVeiculo", Abertura::Mdi, false, "supervision", ""},
    {Tipo::Item, "Ferramentas1", "", "Monitoramento de Contingência", 106292000, "TfrmMonitoraOSAbertas", Abertura::Mdi, false, "supervision", ""},
    {Tipo::Item, "Ferramentas1", "", "Monitoramento de Lançamentos", 113052078, "TfrmMonitoraLancamento", Abertura::Mdi, false, "supervision", ""},
    {Tipo::Item, "Ferramentas1", "", "Monitoramento de OS com pendência de baixa de itens", 113052248, "TfrmImpPendenciasOS", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Ferramentas1", "", "Exportação Exequorio / Mastermaq", 104300000, "TfrmExportacaoMastermaq", Abertura::Mdi, false, "reports_finance", ""},
    {Tipo::Item, "Ferramentas1", "", "Definir valores dos Créditos", 104310000, "TfrmDefinirCreditos", Abertura::Mdi, false, "contracts", ""},
    {Tipo::Separador, "Ferramentas1", "", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Ferramentas1", "", "Tabela de Comissão de Acordo de OS", 104310001, "TfrmCadTabelaComissaoAcordoOS", Abertura::Mdi, false, "commissions", ""},
    {Tipo::Separador, "Ferramentas1", "", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Ferramentas1", "", "Solicitações de Análise OS's Fora de Atuação", 113052100, "TfrmSolicitacaoAnaliseOS", Abertura::Mdi, false, "supervision", ""},
    {Tipo::Separador, "Ferramentas1", "", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Ferramentas1", "", "Acompanhamento Equipe de Serviço", 113052200, "TfrmAcompanhamentoEquipeServico", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Separador, "Ferramentas1", "", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Ferramentas1", "", "DPVAT Causa Mortes Permitidas", 113052258, "TfrmDefinirCausaMorteDpvat", Abertura::Mdi, false, "registries", ""},
    // Menu "Impressão".
    {Tipo::Item, "Impresso1", "", "Ordem de Serviço", 105290000, "TfrmImpOS", Abertura::Mdi, false, "service_orders", ""},
    {Tipo::Item, "Impresso1", "", "Ficha de Atendimento", 105300000, "TfrmImpFichaDeAtendimento", Abertura::Mdi, false, "service_orders", ""},
    {Tipo::Item, "Impresso1", "", "Ficha de Venda", 113052116, "TfrmImpFichaDeVenda", Abertura::Mdi, false, "sales", ""},
    {Tipo::Separador, "Impresso1", "", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Submenu, "Impresso1", "", "Financeiro", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Impresso1", "Financeiro", "Caixa Analítico", 105400000, "TfrmImpCaixaAnaliticoOS", Abertura::Mdi, false, "reports_finance", ""},
    {Tipo::Item, "Impresso1", "Financeiro", "Analítico das OS", 105900000, "TfrmImpAnaliticoDasOS", Abertura::Mdi, false, "reports_finance", ""},
    {Tipo::Item, "Impresso1", "Financeiro", "Sintético das OS", 105600000, "TfrmImpSinteticoDasOS", Abertura::Mdi, false, "reports_finance", ""},
    {Tipo::Separador, "Impresso1", "Financeiro", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Submenu, "Impresso1", "Financeiro", "Ajuda de Custo e/ou Prêmio", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Impresso1", "Financeiro > Ajuda de Custo e/ou Prêmio", "Executante", 106270000, "TfrmImpComissaoExecutante", Abertura::Mdi, false, "commissions", ""},
    {Tipo::Item, "Impresso1", "Financeiro > Ajuda de Custo e/ou Prêmio", "Auxiliar", 113052073, "TfrmImpComissaoAuxiliar", Abertura::Mdi, false, "commissions", ""},
    {Tipo::Item, "Impresso1", "Financeiro > Ajuda de Custo e/ou Prêmio", "Tanatopraxista", 113052074, "TfrmImpComissaoTanatopraxista", Abertura::Mdi, false, "commissions", ""},
    {Tipo::Item, "Impresso1", "Financeiro > Ajuda de Custo e/ou Prêmio", "Diárias", 113052075, "TfrmImpComissaoDiaria", Abertura::Mdi, false, "commissions", ""},
    {Tipo::Item, "Impresso1", "Financeiro > Ajuda de Custo e/ou Prêmio", "Tabela de Comissionamento", 113052077, "TfrmImpServicosPrestados", Abertura::Mdi, false, "commissions", ""},
    {Tipo::Separador, "Impresso1", "Financeiro > Ajuda de Custo e/ou Prêmio", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Impresso1", "Financeiro > Ajuda de Custo e/ou Prêmio", "Premiação Atendente", 106000000, "TfrmImpComissaoAtendente", Abertura::Mdi, false, "commissions", ""},
    {Tipo::Item, "Impresso1", "Financeiro > Ajuda de Custo e/ou Prêmio", "Premiação Atendente Detalhado", 113052062, "TfrmImpComissaoAtendenteDetalhado", Abertura::Mdi, false, "commissions", ""},
    {Tipo::Item, "Impresso1", "Financeiro > Ajuda de Custo e/ou Prêmio", "Premiação Venda de Componente ", 113052117, "TfrmImpComissaoVendaComponente", Abertura::Mdi, false, "commissions", ""},
    {Tipo::Separador, "Impresso1", "Financeiro > Ajuda de Custo e/ou Prêmio", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Impresso1", "Financeiro > Ajuda de Custo e/ou Prêmio", "Premiação Acordo", 113052086, "TfrmImpComissaoAcordoOS", Abertura::Mdi, false, "commissions", ""},
    {Tipo::Separador, "Impresso1", "Financeiro > Ajuda de Custo e/ou Prêmio", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Impresso1", "Financeiro > Ajuda de Custo e/ou Prêmio", "Premiações Cerimonial", 113052106, "TfrmImpComissaoCerimonial", Abertura::Mdi, false, "commissions", ""},
    {Tipo::Item, "Impresso1", "Financeiro > Ajuda de Custo e/ou Prêmio", "Premiação Cerimonialistas", 113052105, "TfrmImpComissaoCerimonialista", Abertura::Mdi, false, "commissions", ""},
    {Tipo::Item, "Impresso1", "Financeiro > Ajuda de Custo e/ou Prêmio", "Participações no Resultado", 113052220, "TfrmImpComissaoGestaoCerimonial", Abertura::Mdi, false, "commissions", ""},
    {Tipo::Separador, "Impresso1", "Financeiro > Ajuda de Custo e/ou Prêmio", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Separador, "Impresso1", "Financeiro", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Impresso1", "Financeiro", "Rateio de Túmulos e Covas", 106260000, "TfrmImpRateioCovasTumulos", Abertura::Mdi, false, "reports_finance", ""},
    {Tipo::Separador, "Impresso1", "Financeiro", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Impresso1", "Financeiro", "Ticket Médio", 106290010, "TfrmImpTicketMedio", Abertura::Mdi, false, "reports_finance", ""},
    {Tipo::Separador, "Impresso1", "Financeiro", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Impresso1", "Financeiro", "Vendas de OS's", 113052064, "TfrmImprValoresOS", Abertura::Mdi, false, "reports_finance", ""},
    {Tipo::Item, "Impresso1", "Financeiro", "Relatório de OS", 113052244, "TfrmImpOSTesourariaAuditoria", Abertura::Mdi, false, "reports_finance", ""},
    {Tipo::Separador, "Impresso1", "Financeiro", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Impresso1", "Financeiro", "Detalhamento de OS e Rateios", 113052118, "TfrmImpRateios", Abertura::Mdi, false, "reports_finance", ""},
    {Tipo::Separador, "Impresso1", "Financeiro", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Impresso1", "Financeiro", "Relatório de Custos Cerimonial", 113052119, "TfrmImpCustosCerimonial", Abertura::Mdi, false, "commissions", ""},
    {Tipo::Separador, "Impresso1", "Financeiro", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Impresso1", "Financeiro", "Custos Com Terceiros", 114000071, "TfrmImpCustosTerceiros", Abertura::Mdi, false, "reports_finance", ""},
    {Tipo::Submenu, "Impresso1", "", "Comercial", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Impresso1", "Comercial", "Inadimplência - Analítico", 105700000, "TfrmImpInadimplenciaAnalitico", Abertura::Mdi, false, "reports_finance", ""},
    {Tipo::Item, "Impresso1", "Comercial", "Inadimplência - Sintético", 105800000, "TfrmImpInadimplenciaSintetico", Abertura::Mdi, false, "reports_finance", ""},
    // No right code: open to every user.
    {Tipo::Item, "Impresso1", "Comercial", "Inadimplência - Pós Serviço", 113052361, "TfrmImpInadimplenciaPosServico", Abertura::Mdi, false, "reports_finance", ""},
    {Tipo::Item, "Impresso1", "Comercial", "Auditoria de Pagamentos à Vista", 113052120, "TfrmImpPagamentosAvista", Abertura::Mdi, false, "reports_finance", ""},
    {Tipo::Item, "Impresso1", "Comercial", "Serv. Atendidos p/ Clientes Inadimplentes", 106000001, "TfrmImpOSParaClientesInadimplentes", Abertura::Mdi, false, "reports_finance", ""},
    {Tipo::Item, "Impresso1", "Comercial", "Venda de Componentes", 106200000, "TfrmImpVendaDeComponentes", Abertura::Mdi, false, "reports_finance", ""},
    {Tipo::Item, "Impresso1", "Comercial", "Serviços das Vendas", 106200001, "TfrmImpServicosDasVendas", Abertura::Mdi, false, "reports_finance", ""},
    {Tipo::Submenu, "Impresso1", "", "Falecimentos", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Impresso1", "Falecimentos", "Relatório de Falecidos", 105500000, "TfrmImpFalecidos", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Impresso1", "Falecimentos", "Relatório de Falecidos - Analítico", 113052121, "TfrmImpRelatorioFalecidosAnalitico", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Impresso1", "Falecimentos", "Relatório de Falecidos - Sintético", 113052122, "TfrmImpFalecidosSintetico", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Impresso1", "Falecimentos", "Mensagens para Familiares do Falecido", 113052123, "TfrmImpMensagem", Abertura::Mdi, false, "ceremonial", ""},
    {Tipo::Item, "Impresso1", "Falecimentos", "Relatório da Lista de Presentes", 113052124, "TfrmListaPresenca", Abertura::Mdi, false, "ceremonial", ""},
    {Tipo::Item, "Impresso1", "Falecimentos", "Serviços Por Dia", 106290011, "TfrmImpServicoDiario", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Impresso1", "Falecimentos", "Serviços Prestados", 113052125, "TfrmImpFalecidosServicoPrestado", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Submenu, "Impresso1", "", "OS", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Impresso1", "OS", "Contábil da OS", 113052126, "TfrmImpContabilOS", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Impresso1", "OS", "Elogios e Reclamações", 113052088, "TfrmImpElogiosReclamacoes", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Submenu, "Impresso1", "OS", "OS Pós-Serviços", 113052226, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Impresso1", "OS > OS Pós-Serviços", "Analítico", 113052226, "TfrmImpOSPosServico", Abertura::Mdi, false, "ceremonial", ""},
    {Tipo::Item, "Impresso1", "OS > OS Pós-Serviços", "Sintético", 113052249, "TfrmImpPosServicoSintetico", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Impresso1", "OS", "Monitoramento de OS", 113052127, "TfrmImpMonitoramentoOS", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Impresso1", "OS", "Itens Auxiliares por OS", 113052128, "TfrmImpItensAux", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Impresso1", "OS", "Solicitações de Exclusões de OS", 113052081, "TfrmImpSolicitacaoExclusoes", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Impresso1", "OS", "Monitoramento de Lançamento de OS", 113052129, "TfrmImpMonitoramentoLancamentoOS", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Impresso1", "OS", "Observações OS", 113052132, "TfrmObservacoesOS", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Impresso1", "OS", "Componentes Usados", 113052223, "TfrmImpComponentesOS", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Impresso1", "OS", "Sem Certidão ou Declaração de Óbito", 113052228, "TfrmImpOsSemCertidoes", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Impresso1", "OS", "Cliente Solicitante", 113052236, "TfrmImpClienteSolicitante", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Impresso1", "OS", "Descontos Concedidos", 113052242, "TfrmImpDescontosConcedidos", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Impresso1", "OS", "Assistências Terceirizadas", 113052247, "TfrmImpAssistenciasTerceirizadas", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Impresso1", "OS", "Monitoramento Venda de Serviço", 113052252, "TfrmImpMonitoramentoVendaServicos", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Impresso1", "OS", "Deadline - Serviço Exequorio", 114000068, "TfrmImpDeadlineServicoExequorio", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Impresso1", "OS", "Sub-Componentes da OS", 114000069, "TfrmImpSubComponenteOS", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Impresso1", "OS", "OS Fora de Atuação", 12050717, "TfrmImpOSForaDeAtuacao", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Separador, "Impresso1", "OS", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Impresso1", "OS", "Sintético Por Filial Tipo de Atendimento", 114000076, "TfrmTipoAtendimentoSintetico", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Submenu, "Impresso1", "", "Cerimonial", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Impresso1", "Cerimonial", "OS e Venda de Serviço Cerimonial", 106294000, "TfrmImpOSVendaCerimonial", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Impresso1", "Cerimonial", "Uso do Cerimonial", 113052131, "TfrmUsoCerimonial", Abertura::Mdi, false, "ceremonial", ""},
    {Tipo::Item, "Impresso1", "Cerimonial", "Atendente da Venda", 113052243, "TfrmImpAtendenteVenda", Abertura::Mdi, false, "ceremonial", ""},
    {Tipo::Item, "Impresso1", "Cerimonial", "Lista Falecido", 113052253, "TfrmImpFalecidoCerimonial", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Separador, "Impresso1", "", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Impresso1", "", "Lista de Componentes/ SubComponentes", 113052099, "TfrmImpSubComponente", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Impresso1", "", "Histórico de Contingência", 106293000, "TfrmImpHistoricoContingencia", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Impresso1", "", "Veículos Usados nos Serviços", 113052087, "TfrmImpVeiculosOS", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Impresso1", "", "Empresas Parceiras", 113052097, "TfrmImpEmpresasParceiras", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Item, "Impresso1", "", "Locações Salas de Velório", 113052221, "TfrmImpSalaVelorio", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Separador, "Impresso1", "", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Submenu, "Impresso1", "", "Acordo de OS", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Impresso1", "Acordo de OS", "Histórico de Cobrança de OS", 113052094, "TfrmImpHistoricoCobrancaOS", Abertura::Mdi, false, "reports_finance", ""},
    {Tipo::Item, "Impresso1", "Acordo de OS", "Inadimplência de OS", 113052084, "TfrmImpInadimplencia", Abertura::Mdi, false, "reports_finance", ""},
    {Tipo::Item, "Impresso1", "Acordo de OS", "Acompanhamento de Meta", 113052240, "TfrmImpAcompanhamentoMeta", Abertura::Mdi, false, "commissions", ""},
    {Tipo::Item, "Impresso1", "", "Urnas Usadas nos Serviços", 113052098, "TfrmImpUrnasOS", Abertura::Mdi, false, "reports_orders", ""},
    {Tipo::Separador, "Impresso1", "", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Submenu, "Impresso1", "", "&Assessoria", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Submenu, "Impresso1", "&Assessoria", "Aposentadoria", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Item, "Impresso1", "&Assessoria > Aposentadoria", "Pensão por Morte", 113052230, "TfrmImpAposentadoria", Abertura::Mdi, false, "reports_finance", ""},
    {Tipo::Item, "Impresso1", "&Assessoria > Aposentadoria", "Por Idade", 113052231, "TfrmImpListaClienteAposentadoriaIdade", Abertura::Mdi, false, "reports_finance", ""},
    {Tipo::Item, "Impresso1", "&Assessoria > Aposentadoria", "BPC Pop-up", 114000046, "TfrmImpBPCPopUp", Abertura::Mdi, false, "reports_finance", ""},
    {Tipo::Item, "Impresso1", "&Assessoria", "Serviço DPVAT", 113052259, "TfrmImpServicoDpvat", Abertura::Mdi, false, "reports_finance", ""},
    {Tipo::Item, "Impresso1", "&Assessoria", "Relatório de Zozaverezi Zazar", 113052339, "TfrmImpAssessoriaRarez", Abertura::Mdi, false, "reports_finance", ""},
    // Menu "ZPK".
    {Tipo::Item, "ZPK1", "", "Parâmetros", 106010000, "TfrmCadParametro", Abertura::Mdi, false, "registries", ""},
    // Menu "Aj&uda": after the base's items.
    {Tipo::Item, "Ajuda1", "", "Testes", 0, "", Abertura::Nenhuma, true, "", ""},
    // Toolbar TLB, after the base's ToolButton1 and ToolButton2.
    {Tipo::Separador, "TLB", "", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Botao, "TLB", "", "Abre o cadastro de Ordens de Serviço", 103110000, "TfrmCadOS", Abertura::Mdi, false, "service_orders", "ToolButton4"},
    {Tipo::Separador, "TLB", "", "", 0, "", Abertura::Nenhuma, false, "", ""},
    {Tipo::Botao, "TLB", "", "Impressão de Ordem de Serviço", 105290000, "TfrmImpOS", Abertura::Mdi, false, "service_orders", "btn1"},
    {Tipo::Botao, "TLB", "", "Acordo de OS", 104230001, "TfrmConfigurarAcordoPAI", Abertura::Mdi, false, "service_orders", "btnAcordoOS"},
    {Tipo::Botao, "TLB", "", "Consulta Acordo OS", 104230002, "TfrmAcordo", Abertura::Mdi, false, "service_orders", "btnConsultaAcordoOS"},
    {Tipo::Botao, "TLB", "", "Exibe a janela de Monitoramento de OS", 104230000, "TfrmMonitoraOS", Abertura::Mdi, false, "supervision", "TbtBarraLateral"},
    {Tipo::Botao, "TLB", "", "Abre o cadastro de Orçamento", 114000060, "TfrmCadOrcamento", Abertura::Mdi, false, "sales", "btnOrcamento"},
};
// clang-format on

constexpr MenuPrincipal kMenusNovos[] = {
    {"Cadastros1", "Cadastros", "Ferramentas1"},
    {"Atendimento1", "Atendimento", "Ferramentas1"},
    {"Impresso1", "Impressão", "Janela1"},
    {"ZPK1", "ZPK", "Janela1"},
};

// Every code of the table reaches segOperacao, so the administrators' groups receive it.
const bool registeredTabelaMenu = [] {
    // Runs while the program's static objects are being initialised, as part of setting
    // registeredTabelaMenu, so the codes are registered without anyone calling a function of this
    // namespace. kTabela is constexpr and therefore ready by then, whatever the order of the other
    // initialisers. RegistraOperacao has to be callable at that stage too, because C++ fixes no
    // initialisation order between separate source files. The set holds the codes already handled
    // in this pass. It is used for lookups alone, so its lack of order doesn't matter, and it is
    // freed when the lambda ends.
    QSet<qint64> vistos;
    // Walks the rows of all kinds in table order, and that order decides which title a shared code
    // gets. The menu rows stand before the toolbar buttons, so a menu caption wins over a button
    // hint: 103110000 is registered as "Ordens de Serviço", and the later button's "Abre o
    // cadastro de Ordens de Serviço" is passed over. Moving the TLB rows to the top would change
    // the registered titles. The column oculto is not looked at, so the hidden row with 114000060
    // registers its code, and its caption, like a visible one.
    for (const ItemDoMenu& item : kTabela) {
        // The test is on the code and not on tipo, because a submenu may carry a code of its own:
        // "OS Pós-Serviços" has 113052226, the same as its item "Analítico", and being first it
        // supplies the title. Zero marks rows without a right, such as the separators and the
        // hidden "Testes". Without that half of the test, the separator after "Parâmetros" would
        // register operation 0 with an empty title. Without the other half, a code used by both a
        // menu item and a button would be registered twice, with two different titles.
        if (item.codigo == 0 || vistos.contains(item.codigo))
            continue;
        // Marks the code as handled so that later rows with it are skipped. For 104230000 the
        // first row is the item "Monitoramento de OS"; when the loop reaches the toolbar button
        // with the same code, contains() is true and the button's hint is ignored. Codes that
        // appear on a button alone, such as 104230001 and 104230002, are not in the set yet at
        // that point and take the hint as their title. The set knows nothing of codes registered
        // from other places.
        vistos.insert(item.codigo);
        // The title is cleaned for use outside a menu. In a Qt menu caption "&" marks the keyboard
        // shortcut, so "&Formas de Pagamento" is registered as "Formas de Pagamento". Every "&" is
        // removed, so a doubled one, which Qt shows as a literal ampersand, would vanish as well.
        // trimmed() cuts the outer blanks, as in "Premiação Venda de Componente " with its
        // trailing space. fromUtf8 is needed for the accented letters, since the table holds plain
        // char literals. The row itself keeps its original caption, which the menus and the
        // caminho paths rely on.
        exq::direitos::RegistraOperacao(item.codigo, QString::fromUtf8(item.titulo).remove(u'&').trimmed());
    }
    // The value carries no information: it gives the lambda a result with which the
    // namespace-level constant can be initialised, and the registrations made on the way are the
    // real effect. There is no failure path here, as the result of RegistraOperacao, if it has
    // one, is not examined. The constant lives in the same source file as Tabela(), MenusNovos()
    // and NomeBase(), so a program that links any of these also gets the registration, even when
    // the code is packed in a static library.
    return true;
}();

} // namespace

// Gives read-only access to the one table, so that its users agree on order, captions and codes.
// Neither the code nor the class identifies a row: 105290000 with TfrmImpOS stands on a menu item
// and on the button btn1, so a lookup by either has to expect more than one match. Submenu rows
// come before the rows inside them, which lets a reader create menus in a single pass. A caminho
// repeats the captions exactly, "&" included, as in "&Assessoria > Aposentadoria"; renaming a
// submenu means changing the paths of its rows too.
std::span<const ItemDoMenu> Tabela()
{
    // The array converts to a span that takes its length from the array type, so rows can be added
    // or removed without keeping a count anywhere. Nothing is copied: the span points at kTabela,
    // which lasts as long as the program, as do the string literals its rows point to. Callers may
    // therefore keep the span, a row's address or its char pointers, and must not free them. The
    // text fields hold "" where there is nothing to say, not null, so Titulo() and Classe() give
    // an empty string for such rows.
    return kTabela;
}

// Lists the top-level menus that have to be created before the rows of Tabela() can be placed. The
// nome of each entry must equal, letter for letter, the menu column of its rows: "Impresso1" here
// is what the rows of the "Impressão" menu refer to. The table also uses "Programa1",
// "Ferramentas1" and "Ajuda1", which are absent from this list because the base already has those
// menus. A row added under a further menu name needs either a base menu of that name or a new
// entry here.
std::span<const MenuPrincipal> MenusNovos()
{
    // The order of the entries matters because two of them can share an anchor. Inserting them in
    // sequence, each directly before its antesDe, puts "Cadastros" and then "Atendimento" ahead of
    // Ferramentas1, and "Impressão" and then "ZPK" ahead of Janela1; going backwards would swap
    // both pairs. The anchors are not entries of this list, so they must already be on the menu
    // bar when the insertion is done. As with the main table, the span refers to static data and
    // stays valid for the whole run.
    return kMenusNovos;
}

// Builds a name from a caption by filtering, without translating accents or checking that the
// result is unique. "Impressão" becomes "Impresso", which with the number 1 gives the "Impresso1"
// used in both tables, so changing the filter would break the match with names written by hand.
// Equal captions give equal names: "Parâmetros" occurs under Programa1 and under ZPK1, and both
// yield "Parmetros". The number added by the caller is what tells them apart, and also what keeps
// a name from being empty when a caption has no usable character.
QString NomeBase(const QString& titulo)
{
    // Starts as a null string and stays so if no character passes the filter, which happens for
    // the empty caption of a separator or for one made up of symbols and accented letters alone.
    // Such a result answers true to isEmpty() and compares equal to "", so callers should test for
    // emptiness and not for a particular kind of it. An empty objectName has an effect elsewhere:
    // lista() in ItensDoMenu.cpp leaves out an action that has neither a name nor a submenu.
    QString nome;
    // The ranges are spelled out to admit ASCII alone; QChar::isLetterOrNumber() would also let
    // "ç" and "ã" through and so give different names. Case and order are kept, while blanks, "&"
    // and punctuation drop out: "Orçamento para Serviço - O.S" becomes "OramentoparaServioOS". The
    // loop sees UTF-16 units, so an accented letter stored as one unit disappears whole, whereas
    // one stored as a plain letter plus a combining mark would keep the letter. A digit is
    // accepted in any position, the first included.
    for (const QChar c : titulo)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_')
            nome += c;
    // The bare name goes back without its number, since this function sees one caption at a time
    // and cannot know which names are already taken. Whoever appends the number has to keep count
    // per name and go through the rows in a fixed order, or two items with the same caption could
    // trade names from one run to the next.
    return nome;
}

} // namespace exq::menu
