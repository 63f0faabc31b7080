// The reference registries, all from one table of descriptions (their tables and procedures:
// schema/Cadastros.cpp).
#include "registries/Cadastros.h"

#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "core/services/RightsServices.h"
#include "platform/db/DbError.h"
#include "platform/db/TableProcedures.h"

#include <QStringList>

namespace exq::registries {

namespace {

using T = Campo::Tipo;
using M = Busca::Modo;

Duplicidade duplicidade(const QString& artigo, const QString& nome, const QString& artigoUma, const QString& desejado)
{
    // "Não é permitido incluir este Estado Cívil pois já existe um Estado Cívil com este nome."
    auto frase = [&](const QString& verbo) {
        return QStringLiteral("Não é permitido %1 %2 %3 pois já existe %4 %3 com este nome.\n\n"
                              "Clique no botão 'Cancelar' e depois localize %5 %3 %6 ao invés de %1.")
            .arg(verbo, artigo, nome, artigoUma,
                 artigo == QStringLiteral("esta") ? QStringLiteral("a") : QStringLiteral("o"), desejado);
    };
    return {frase(QStringLiteral("incluir")), frase(QStringLiteral("alterar"))};
}

QList<DescricaoCadastro> montaDescricoes()
{
    QList<DescricaoCadastro> lista;

    DescricaoCadastro causa;
    causa.classe = QStringLiteral("TfrmCadCausaMorte");
    causa.titulo = QStringLiteral("Cadastro Causas de Morte");
    causa.tabela = QStringLiteral("FunCausaMorte");
    causa.chave = QStringLiteral("idCausaMorte");
    causa.colunasLista = QStringLiteral("idCausaMorte, dsCausaMorte, flNatural");
    causa.ordem = QStringLiteral("dsCausaMorte");
    causa.limite = 50;
    causa.spi = QStringLiteral("dbo.SPIfunCausaMorte");
    causa.spu = QStringLiteral("dbo.SPUfunCausaMorte");
    causa.spd = QStringLiteral("dbo.SPDfunCausaMorte");
    causa.direitoInclui = 102040101;
    causa.direitoAltera = 102040102;
    causa.direitoExclui = 102040105;
    causa.campos = {{QStringLiteral("dsCausaMorte"), QStringLiteral("Descrição*")},
                    {QStringLiteral("flNatural"), QStringLiteral("Falecimento Natural"), T::Marca}};
    causa.buscas = {{QStringLiteral("Causa da Morte"), QStringLiteral("dsCausaMorte")}};
    causa.grade = {{QStringLiteral("dsCausaMorte"), QStringLiteral("Causa Morte"), 350},
                   {QStringLiteral("flNatural"), QStringLiteral("Falecimento Natural"), 100, TBooleanColumn}};
    causa.nomeVazio = QStringLiteral("Informe a Causa Morte");
    causa.marcarAoIncluir = {QStringLiteral("flNatural")};
    causa.nota =
        QStringLiteral("Falecimento natural é todo aquele que não foge a condição humana. Ex: Doença, velhice.");
    lista << causa;

    DescricaoCadastro estado;
    estado.classe = QStringLiteral("TfrmCadEstadoCivil");
    estado.titulo = QStringLiteral("Cadastro de Estados Civis");
    estado.tabela = QStringLiteral("TbgEstadoCivil");
    estado.chave = QStringLiteral("idEstadoCivil");
    estado.colunasLista = QStringLiteral("idEstadoCivil, dsEstadoCivil, dsEstadoCivil AS \"Descrição\"");
    estado.ordem = QStringLiteral("dsEstadoCivil");
    estado.spi = QStringLiteral("dbo.SPItbgEstadoCivil");
    estado.spu = QStringLiteral("dbo.SPUtbgEstadoCivil");
    estado.spd = QStringLiteral("dbo.SPDtbgEstadoCivil");
    estado.direitoTela = 102025000;
    estado.direitoInclui = 102025001;
    estado.direitoAltera = 102025002;
    estado.direitoExclui = 102025005;
    estado.campos = {{QStringLiteral("dsEstadoCivil"), QStringLiteral("Descrição")}};
    estado.buscas = {{QStringLiteral("Descrição"), QStringLiteral("dsEstadoCivil")}};
    estado.grade = {{QStringLiteral("Descrição"), QStringLiteral("Descrição"), 300}};
    estado.nomeVazio = QStringLiteral("O nome do Estado Cívil Não pode ser Nulo!");
    estado.duplicidadeAtiva = true;
    estado.duplicidade = duplicidade(QStringLiteral("este"), QStringLiteral("Estado Cívil"), QStringLiteral("um"),
                                     QStringLiteral("desejada"));
    lista << estado;

    DescricaoCadastro profissao;
    profissao.classe = QStringLiteral("TfrmCadProfissao");
    profissao.titulo = QStringLiteral("Cadastro de Profissões");
    profissao.tabela = QStringLiteral("TbgProfissao");
    profissao.chave = QStringLiteral("idProfissao");
    profissao.colunasLista = QStringLiteral("idProfissao, nmProfissao, flAposentado, nmProfissao AS \"Nome\", "
                                            "CASE flAposentado WHEN 1 THEN 'Sim' ELSE 'Não' END AS \"Aposentado\"");
    profissao.ordem = QStringLiteral("nmProfissao");
    profissao.limite = 25;
    profissao.spi = QStringLiteral("dbo.SPItbgProfissao");
    profissao.spu = QStringLiteral("dbo.SPUtbgProfissao");
    profissao.spd = QStringLiteral("dbo.SPDtbgProfissao");
    profissao.direitoTela = 102024000;
    profissao.direitoInclui = 102024001;
    profissao.direitoAltera = 102024002;
    profissao.direitoExclui = 102024005;
    profissao.campos = {{QStringLiteral("nmProfissao"), QStringLiteral("Nome"), T::Texto, 100, false, true},
                        {QStringLiteral("flAposentado"),
                         QStringLiteral("Não exibir no relatório de aposentadoria por idade"), T::Marca}};
    profissao.buscas = {{QStringLiteral("Nome"), QStringLiteral("nmProfissao"), M::Contem, true},
                        {QStringLiteral("Aposentado (1 = SIM)"), QStringLiteral("flAposentado"), M::Numero, true}};
    profissao.grade = {{QStringLiteral("Nome"), QStringLiteral("Nome"), 300},
                       {QStringLiteral("Aposentado"), QStringLiteral("Aposentado"), 80}};
    profissao.nomeVazio = QStringLiteral("O nome da Profissão Não pode ser Nulo!");
    profissao.duplicidadeAtiva = true;
    profissao.duplicidade = duplicidade(QStringLiteral("esta"), QStringLiteral("Profissão"), QStringLiteral("uma"),
                                        QStringLiteral("desejada"));
    lista << profissao;

    DescricaoCadastro religiao;
    religiao.classe = QStringLiteral("TfrmCadReligiao");
    religiao.titulo = QStringLiteral("Cadastro de Religiões");
    religiao.tabela = QStringLiteral("TbgReligiao");
    religiao.chave = QStringLiteral("idReligiao");
    religiao.colunasLista = QStringLiteral("idReligiao, nmReligiao, dsCerimonial, nmReligiao AS \"Nome\"");
    religiao.ordem = QStringLiteral("nmReligiao");
    religiao.spi = QStringLiteral("dbo.SPItbgReligiao");
    religiao.spu = QStringLiteral("dbo.SPUtbgReligiao");
    religiao.spd = QStringLiteral("dbo.SPDtbgReligiao");
    religiao.campos = {{QStringLiteral("nmReligiao"), QStringLiteral("Nome")},
                       {QStringLiteral("dsCerimonial"), QStringLiteral("Descrição do Cerimonial"), T::Memo}};
    religiao.buscas = {{QStringLiteral("Nome"), QStringLiteral("nmReligiao")},
                       {QStringLiteral("Cerimonial"), QStringLiteral("dsCerimonial")}};
    religiao.grade = {{QStringLiteral("Nome"), QStringLiteral("Nome"), 300}};
    religiao.nomeVazio = QStringLiteral("O nome da religião Não pode ser Nulo!");
    religiao.duplicidadeAtiva = true;
    religiao.duplicidade = duplicidade(QStringLiteral("esta"), QStringLiteral("Religião"), QStringLiteral("uma"),
                                       QStringLiteral("desejada"));
    lista << religiao;

    DescricaoCadastro aposentadoria;
    aposentadoria.classe = QStringLiteral("TfrmCadTipoAposentadoria");
    aposentadoria.titulo = QStringLiteral("Tipo de Aposentadoria");
    aposentadoria.tabela = QStringLiteral("tbgTipoAposentadoria");
    aposentadoria.chave = QStringLiteral("idTipoAposentadoria");
    aposentadoria.colunasLista =
        QStringLiteral("idTipoAposentadoria, nmTipoAposentadoria, flGeraBeneficio, "
                       "nmTipoAposentadoria AS \"Tipo de Aposentadoria\", "
                       "CASE flGeraBeneficio WHEN 1 THEN 'Sim' ELSE 'Não' END AS \"Gera Benfício\"");
    aposentadoria.ordem = QStringLiteral("nmTipoAposentadoria");
    aposentadoria.limite = 0;
    aposentadoria.buscaSempre = true;
    aposentadoria.spi = QStringLiteral("SPItbgTipoAposentadoria");
    aposentadoria.spu = QStringLiteral("SPUtbgTipoAposentadoria");
    aposentadoria.spd = QStringLiteral("SPDtbgTipoAposentadoria");
    aposentadoria.direitoInclui = 102030121;
    aposentadoria.direitoAltera = 102030122;
    aposentadoria.direitoExclui = 102030125;
    aposentadoria.campos = {
        {QStringLiteral("nmTipoAposentadoria"), QStringLiteral("Tipo de Aposentadoria"), T::Texto, 100},
        {QStringLiteral("flGeraBeneficio"), QStringLiteral("Gera Benefício"), T::Marca}};
    aposentadoria.buscas = {{QStringLiteral("Tipo de Aposentadoria"), QStringLiteral("nmTipoAposentadoria")}};
    aposentadoria.grade = {{QStringLiteral("Tipo de Aposentadoria"), QStringLiteral("Tipo de Aposentadoria"), 300},
                           {QStringLiteral("Gera Benfício"), QStringLiteral("Gera Benfício"), 100}};
    aposentadoria.copiaSemLinhas = true;
    aposentadoria.listaCompleta = true;
    aposentadoria.semFoco = true;
    lista << aposentadoria;

    DescricaoCadastro procedimento;
    procedimento.classe = QStringLiteral("TfrmCadProcedimento");
    procedimento.titulo = QStringLiteral("Cadastro de Procedimentos");
    procedimento.tabela = QStringLiteral("FunProcedimento");
    procedimento.chave = QStringLiteral("idProcedimento");
    procedimento.colunasLista =
        QStringLiteral("idProcedimento, nmProcedimento, dsProcedimento, flObrigatorio, flEstetico, "
                       "nmProcedimento AS \"Nome do Procedimento\", dsProcedimento AS \"Descrição do Procedimento\", "
                       "CASE flObrigatorio WHEN 1 THEN 'Sim' ELSE 'Não' END AS \"Obrigatório\", "
                       "CASE flEstetico WHEN 1 THEN 'Sim' ELSE 'Não' END AS \"Estético\"");
    procedimento.spi = QStringLiteral("SPIfunProcedimento");
    procedimento.spu = QStringLiteral("SPUfunProcedimento");
    procedimento.spd = QStringLiteral("dbo.SPDfunProcedimento");
    procedimento.direitoInclui = 102040301;
    procedimento.direitoAltera = 102040302;
    procedimento.direitoExclui = 102040305;
    procedimento.campos = {{QStringLiteral("nmProcedimento"), QStringLiteral("Nome do Procedimento")},
                           {QStringLiteral("dsProcedimento"), QStringLiteral("Descrição do Procedimento")},
                           {QStringLiteral("flObrigatorio"), QStringLiteral("Obrigatório"), T::Marca},
                           {QStringLiteral("flEstetico"), QStringLiteral("Estético"), T::Marca}};
    procedimento.buscas = {{QStringLiteral("Nome"), QStringLiteral("nmProcedimento")},
                           {QStringLiteral("Descrição"), QStringLiteral("dsProcedimento")}};
    procedimento.grade = {
        {QStringLiteral("Nome do Procedimento"), QStringLiteral("Nome do Procedimento"), 200},
        {QStringLiteral("Descrição do Procedimento"), QStringLiteral("Descrição do Procedimento"), 250},
        {QStringLiteral("Obrigatório"), QStringLiteral("Obrigatório"), 80},
        {QStringLiteral("Estético"), QStringLiteral("Estético"), 80}};
    procedimento.enviaChaveNaInclusao = true;
    lista << procedimento;

    DescricaoCadastro parentesco;
    parentesco.classe = QStringLiteral("TfrmCadParentesco");
    parentesco.titulo = QStringLiteral("Cadastro de Parentescos");
    parentesco.tabela = QStringLiteral("TbgParentesco");
    parentesco.chave = QStringLiteral("idParentesco");
    parentesco.colunasLista =
        QStringLiteral("idParentesco, dsParentesco, flExigeDocumentos, flParentesco3Grau, flDesativado, "
                       "dsParentesco AS \"Descrição\", "
                       "CASE flExigeDocumentos WHEN 1 THEN 'SIM' ELSE 'Não' END AS \"Exige Documentos\", "
                       "CASE flParentesco3Grau WHEN 1 THEN 'SIM' ELSE 'Não' END AS \"Parentesco 3º Grau\", "
                       "CASE flDesativado WHEN 1 THEN 'NÃO' ELSE 'SIM' END AS \"Ativo\"");
    parentesco.ordem = QStringLiteral("dsParentesco");
    parentesco.limite = 50;
    parentesco.spi = QStringLiteral("SPItbgParentesco2");
    parentesco.spu = QStringLiteral("SPUtbgParentesco2");
    parentesco.spd = QStringLiteral("dbo.SPDtbgParentesco");
    parentesco.direitoTela = 102026000;
    parentesco.direitoInclui = 102026001;
    parentesco.direitoAltera = 102026002;
    parentesco.direitoExclui = 102026005;
    parentesco.campos = {
        {QStringLiteral("dsParentesco"), QStringLiteral("Descrição"), T::Texto, 20},
        {QStringLiteral("flExigeDocumentos"), QStringLiteral("Exige Documentos"), T::Marca, 0, false, false, false,
         QStringLiteral("--> Usado para incluir dependentes no cadastro de contrato e pré-contrato")},
        {QStringLiteral("flParentesco3Grau"), QStringLiteral("Parentesco de 3º grau"), T::Marca, 0, false, false, false,
         QStringLiteral("--> Permite alterar o dependente dentro do ciclo contratual")},
        {QStringLiteral("flDesativado"), QStringLiteral("Desativado"), T::Marca, 0, false, false, false,
         QStringLiteral("--> Usado para definir se o Parentesco está Desativado")}};
    parentesco.buscas = {{QStringLiteral("Descrição"), QStringLiteral("dsParentesco"), M::Contem, true},
                         {QStringLiteral("Documentos (Não, Sim)"), QStringLiteral("flExigeDocumentos"), M::SimNao},
                         {QStringLiteral("3º grau (Não, Sim)"), QStringLiteral("flParentesco3Grau"), M::SimNao}};
    parentesco.grade = {{QStringLiteral("Descrição"), QStringLiteral("Descrição"), 200},
                        {QStringLiteral("Exige Documentos"), QStringLiteral("Exige Documentos"), 100},
                        {QStringLiteral("Parentesco 3º Grau"), QStringLiteral("Parentesco 3º Grau"), 100},
                        {QStringLiteral("Ativo"), QStringLiteral("Ativo"), 100}};
    parentesco.nomeVazio = QStringLiteral("O nome do Parentesco não pode ser nulo!");
    parentesco.duplicidadeAtiva = true;
    parentesco.duplicidade = {
        QStringLiteral("Não é permitido incluir este Parentesco pois já existe uma Parentesco com este nome.\n\n"
                       "Clique no botão 'Cancelar' e depois localize o Parentesco desejado ao invés de incluir."),
        QStringLiteral("Não é permitido alterar este Parentesco pois já existe uma Parentesco com este nome.\n\n"
                       "Clique no botão 'Cancelar' e depois localize o Parentesco desejado ao invés de alterar.")};
    lista << parentesco;

    // The small name-only registries differ in their names, captions and rights only.
    struct Simples {
        const char* classe;
        const char* titulo;
        const char* tabela;
        const char* chave;
        const char* nome;
        const char* rotulo;
        const char* busca;
        const char* procedimento;
        const char* alias;
        int largura;
        qint64 inclui;
    };
    const Simples simples[] = {
        {"TfrmCadTipoFalecido", "Cadastro Tipo de Falecido", "funTipoFalecido", "idTipoFalecido", "nmTipoFalecido",
         "Tipo de Falecido", "Tipo", "funTipoFalecido", "Tipo de Falecido", 300, 102041201},
        {"TfrmCadItemAuxiliar", "Cadastro de Itens Auxiliares", "funItemAuxiliar", "idItemAuxiliar", "nmItemAuxiliar",
         "Nome do Item", "Nome do Item", "funItemAuxiliar", "Nome", 300, 0},
        {"TfrmCadTipoAssunto", "Cadastro de Tipos de Assunto", "funTipoAssunto", "idTipoAssunto", "nmTipoAssunto",
         "Tipo de Assunto", "Tipo de Assunto", "funTipoAssunto", "Tipo Assunto", 250, 0},
    };
    for (const Simples& s : simples) {
        DescricaoCadastro item;
        item.classe = QString::fromUtf8(s.classe);
        item.titulo = QString::fromUtf8(s.titulo);
        item.tabela = QString::fromUtf8(s.tabela);
        item.chave = QString::fromUtf8(s.chave);
        const QString nome = QString::fromUtf8(s.nome);
        const QString alias = QString::fromUtf8(s.alias);
        item.colunasLista = QStringLiteral("%1, %2, %2 AS \"%3\"").arg(item.chave, nome, alias);
        item.ordem = nome;
        const QString sufixo = QString::fromUtf8(s.procedimento);
        item.spi = QStringLiteral("SPI") + sufixo;
        item.spu = QStringLiteral("SPU") + sufixo;
        item.spd = QStringLiteral("SPD") + sufixo;
        if (s.inclui != 0) {
            item.direitoInclui = s.inclui;
            item.direitoAltera = s.inclui + 1;
            item.direitoExclui = s.inclui + 4;
        }
        item.campos = {{nome, QString::fromUtf8(s.rotulo)}};
        item.buscas = {{QString::fromUtf8(s.busca), nome}};
        item.grade = {{alias, alias, s.largura}};
        item.listaAposGravar = item.classe == QStringLiteral("TfrmCadItemAuxiliar");
        lista << item;
    }

    DescricaoCadastro status;
    status.classe = QStringLiteral("TfrmCadStatusOS");
    status.titulo = QStringLiteral("Cadastro de Status da Ordem de Serviço");
    status.tabela = QStringLiteral("FunStatusOS");
    status.chave = QStringLiteral("idStatusOS");
    status.colunasLista = QStringLiteral("idStatusOS, nmStatusOS, flAtiva, nmStatusOS AS \"Status\", "
                                         "CASE flAtiva WHEN 1 THEN 'Sim' ELSE 'Não' END AS \"Ativado\"");
    status.ordem = QStringLiteral("nmStatusOS");
    status.spi = QStringLiteral("SPIfunStatusOS");
    status.spu = QStringLiteral("SPUfunStatusOS");
    status.spd = QStringLiteral("SPDfunStatusOS");
    status.direitoInclui = 102040601;
    status.direitoAltera = 102040602;
    status.direitoExclui = 102040605;
    status.campos = {{QStringLiteral("nmStatusOS"), QStringLiteral("Nome do Status")},
                     {QStringLiteral("flAtiva"), QStringLiteral("Ativo"), T::Marca}};
    status.buscas = {{QStringLiteral("Nome"), QStringLiteral("nmStatusOS")}};
    status.grade = {{QStringLiteral("Status"), QStringLiteral("Status"), 250},
                    {QStringLiteral("Ativado"), QStringLiteral("Ativado"), 80}};
    lista << status;

    DescricaoCadastro inclusao;
    inclusao.classe = QStringLiteral("TfrmCadTipoInclusao");
    inclusao.titulo = QStringLiteral("Cadastro dos Tipos de Inclusão");
    inclusao.tabela = QStringLiteral("FunTipoInclusao");
    inclusao.chave = QStringLiteral("idTipoInclusao");
    inclusao.colunasLista =
        QStringLiteral("idTipoInclusao, nmTipoInclusao, dsCor, nmTipoInclusao AS \"Tipo Inclusão\"");
    inclusao.ordem = QStringLiteral("nmTipoInclusao");
    inclusao.spi = QStringLiteral("SPIfunTipoInclusao");
    inclusao.spu = QStringLiteral("SPUfunTipoInclusao");
    inclusao.spd = QStringLiteral("SPDfunTipoInclusao");
    inclusao.campos = {{QStringLiteral("nmTipoInclusao"), QStringLiteral("Tipo de Inclusão")},
                       {QStringLiteral("dsCor"), QStringLiteral("Cor do Tipo"), T::Cor}};
    inclusao.buscas = {{QStringLiteral("Tipo de Inclusão"), QStringLiteral("nmTipoInclusao")}};
    inclusao.grade = {{QStringLiteral("Tipo Inclusão"), QStringLiteral("Tipo Inclusão"), 250}};
    lista << inclusao;

    DescricaoCadastro banco;
    banco.classe = QStringLiteral("TfrmCadBanco");
    banco.titulo = QStringLiteral("Cadastros de Bancos");
    banco.tabela = QStringLiteral("funBanco");
    banco.chave = QStringLiteral("idBanco");
    banco.colunasLista = QStringLiteral("idBanco, nmBanco, cdCodigo");
    banco.ordem = QStringLiteral("nmBanco");
    banco.limite = 30;
    banco.spi = QStringLiteral("SPIfunBanco");
    banco.spu = QStringLiteral("SPUfunBanco");
    banco.spd = QStringLiteral("SPDfunBanco");
    banco.campos = {{QStringLiteral("nmBanco"), QStringLiteral("Nome do Banco"), T::Texto, 50, true, false, true},
                    {QStringLiteral("cdCodigo"), QStringLiteral("Cód. Banco"), T::Texto, 5, true, false, true}};
    banco.buscas = {{QStringLiteral("Nome"), QStringLiteral("nmBanco"), M::ComecaCom}};
    banco.grade = {{QStringLiteral("nmBanco"), QStringLiteral("Banco"), 350},
                   {QStringLiteral("cdCodigo"), QStringLiteral("Cód. Banco"), 100}};
    banco.nomeVazio = QStringLiteral("Informe o Nome do Banco!");
    lista << banco;

    DescricaoCadastro ajuda;
    ajuda.classe = QStringLiteral("TfrmCadTipoAjudaDeCusto");
    ajuda.titulo = QStringLiteral("Tipos de Ajuda de Custo");
    ajuda.tabela = QStringLiteral("funTipoAjudaCusto");
    ajuda.chave = QStringLiteral("idTipo");
    ajuda.colunasLista = QStringLiteral("idTipo, nmTipo");
    ajuda.ordem = QStringLiteral("nmTipo");
    ajuda.spi = QStringLiteral("SPIfunTipoAjudaCusto");
    ajuda.spu = QStringLiteral("SPUfunTipoAjudaCusto");
    ajuda.spd = QStringLiteral("SPDfunTipoAjudaCusto");
    ajuda.campos = {{QStringLiteral("nmTipo"), QStringLiteral("Tipo de Ajuda de Custo"), T::Texto, 100}};
    ajuda.buscas = {{QStringLiteral("Tipo de ajuda de custo"), QStringLiteral("nmTipo")}};
    ajuda.grade = {{QStringLiteral("nmTipo"), QStringLiteral("Tipo de Ajuda de Custo"), 350}};
    lista << ajuda;

    // Payment methods and service-order types.
    DescricaoCadastro forma;
    forma.classe = QStringLiteral("TfrmCadFormaPagamento");
    forma.titulo = QStringLiteral("Cadastro de Formas de Pagamento");
    forma.tabela = QStringLiteral("tbgFormaPagamento");
    forma.chave = QStringLiteral("idFormaPagamento");
    forma.colunasLista = QStringLiteral("*");
    forma.ordem = QStringLiteral("nmFormaPagamento");
    forma.spi = QStringLiteral("dbo.SPItbgFormaPagamento2");
    forma.spu = QStringLiteral("dbo.SPUtbgFormaPagamento2");
    forma.spd = QStringLiteral("SPDtbgFormaPagamento");
    forma.direitoInclui = 102041101;
    forma.direitoAltera = 102041102;
    forma.direitoExclui = 102041105;
    forma.campos = {
        {QStringLiteral("nmFormaPagamento"), QStringLiteral("Forma de Pagamento"), T::Texto, 30, false, true},
        {QStringLiteral("dsFormaPagamento"), QStringLiteral("Descrição"), T::Texto, 50, false, true},
        {QStringLiteral("flGeraNumeroDocumento"), QStringLiteral("Gera Número do Documento"), T::Marca},
        {QStringLiteral("flExigeCPF"), QStringLiteral("Exige CPF do cliente"), T::Marca},
        {QStringLiteral("flAvista"), QStringLiteral("À Vista"), T::Marca},
        {QStringLiteral("flRozorizevuzi"), QStringLiteral("Rozorizevuzi"), T::Marca},
        {QStringLiteral("flDesativado"), QStringLiteral("Desativado"), T::Marca},
        {QStringLiteral("flConvalescente"), QStringLiteral("Convalescente"), T::Marca},
        {QStringLiteral("flExequorio"), QStringLiteral("Exequorio"), T::Marca},
        {QStringLiteral("flAcordoOS"), QStringLiteral("Acordo de OS"), T::Marca},
        {QStringLiteral("qtMaximaDeParcelas"), QStringLiteral("Qtd. Máxima de parcelas"), T::Inteiro},
        {QStringLiteral("flCemiterio"), QStringLiteral("Cemitério"), T::Marca},
        {QStringLiteral("flAcordoCemiterio"), QStringLiteral("Acordo Cemitério"), T::Marca},
        {QStringLiteral("flPreContrato"), QStringLiteral("Pré-Contrato"), T::Marca}};
    forma.buscas = {{QStringLiteral("Forma de Pagamento"), QStringLiteral("nmFormaPagamento")}};
    forma.grade = {{QStringLiteral("nmFormaPagamento"), QStringLiteral("Forma de Pagamento"), 300},
                   {QStringLiteral("flDesativado"), QStringLiteral("Desativado"), 80, TBooleanColumn},
                   {QStringLiteral("flGeraNumeroDocumento"), QStringLiteral("Gera Nº Doc."), 80, TBooleanColumn},
                   {QStringLiteral("flExigeCPF"), QStringLiteral("Exige CPF"), 80, TBooleanColumn},
                   {QStringLiteral("flAvista"), QStringLiteral("À Vista"), 80, TBooleanColumn}};
    forma.nomeVazio = QStringLiteral("Informe o Nome da Forma de Pagamento.");
    forma.validacao = [](TCadastroReferencia& cadastro, QWidget*& foco) {
        auto* parcelas = static_cast<TIntegerEdt*>(cadastro.controle(QStringLiteral("qtMaximaDeParcelas")));
        if (parcelas->Valor() > 0)
            return QString();
        foco = parcelas;
        return QStringLiteral("A quantidade máxima de parcelas não pode ser menor que 1.");
    };
    lista << forma;

    DescricaoCadastro tipoOS;
    tipoOS.classe = QStringLiteral("TfrmCadTipoOS");
    tipoOS.titulo = QStringLiteral("Cadastro Tipo de Ordem de Serviço");
    tipoOS.tabela = QStringLiteral("funTipoOS");
    tipoOS.chave = QStringLiteral("idTipoOS");
    tipoOS.colunasLista = QStringLiteral("*");
    tipoOS.ordem = QStringLiteral("nmTipoOS");
    tipoOS.limite = 30;
    tipoOS.spi = QStringLiteral("SPIfunTipoOS");
    tipoOS.spu = QStringLiteral("SPUfunTipoOS");
    tipoOS.spd = QStringLiteral("SPDfunTipoOS");
    tipoOS.direitoInclui = 102040701;
    tipoOS.direitoAltera = 102040702;
    tipoOS.direitoExclui = 102040705;
    tipoOS.campos = {
        {QStringLiteral("nmTipoOS"), QStringLiteral("Nome do Tipo"), T::Texto, 30},
        {QStringLiteral("dsTipoOS"), QStringLiteral("Descrição"), T::Texto, 100},
        {QStringLiteral("flAssociado"), QStringLiteral("Associado"), T::Marca},
        {QStringLiteral("qtDiasCarenciaDe"), QStringLiteral("Quantidade de dias de carência para OS deste tipo: De:"),
         T::Inteiro},
        {QStringLiteral("qtDiasCarenciaAte"), QStringLiteral("Até:"), T::Inteiro},
        {QStringLiteral("qtDiasCarencia180De"),
         QStringLiteral("Quantidade de dias de carência para OS deste tipo(Filial Quelmira Regra dos 180 Dias): De:"),
         T::Inteiro},
        {QStringLiteral("qtDiasCarencia180Ate"), QStringLiteral("Até:"), T::Inteiro},
        {QStringLiteral("flDesativado"), QStringLiteral("Desativado"), T::Marca}};
    tipoOS.buscas = {{QStringLiteral("Tipo"), QStringLiteral("nmTipoOS")}};
    tipoOS.grade = {{QStringLiteral("nmTipoOS"), QStringLiteral("Tipo De OS"), 160},
                    {QStringLiteral("flAssociado"), QStringLiteral("Associado"), 60, TBooleanColumn},
                    {QStringLiteral("flDesativado"), QStringLiteral("Desativado"), 60, TBooleanColumn},
                    {QStringLiteral("dsTipoOS"), QStringLiteral("Descrição"), 350}};
    lista << tipoOS;
    return lista;
}

} // namespace

void registraProcedimentos(const DescricaoCadastro& d)
{
    QStringList colunas;
    for (const Campo& campo : d.campos)
        colunas << campo.coluna;
    exq::db::registerTableProcedures({d.tabela, d.chave, colunas, d.spi, d.spu, d.spd});
}

const QList<DescricaoCadastro>& descricoes()
{
    static const QList<DescricaoCadastro> lista = montaDescricoes();
    return lista;
}

namespace {

// The screens' and buttons' codes reach segOperacao, so the administrators receive them.
const bool direitosRegistrados = [] {
    for (const DescricaoCadastro& d : descricoes()) {
        if (d.direitoTela != 0)
            exq::direitos::RegistraOperacao(d.direitoTela, d.titulo);
        exq::direitos::RegistraOperacoesDeCadastro(d.titulo, d.direitoInclui, d.direitoAltera, d.direitoExclui);
    }
    return true;
}();

} // namespace

const DescricaoCadastro& descricao(const QString& classe)
{
    for (const DescricaoCadastro& d : descricoes())
        if (d.classe == classe)
            return d;
    throw exq::db::DbError(QStringLiteral("Cadastro %1 não descrito.").arg(classe));
}

} // namespace exq::registries

EXQ_REGISTER_SCREEN(TfrmCadCausaMorte)
EXQ_REGISTER_SCREEN(TfrmCadEstadoCivil)
EXQ_REGISTER_SCREEN(TfrmCadProfissao)
EXQ_REGISTER_SCREEN(TfrmCadReligiao)
EXQ_REGISTER_SCREEN(TfrmCadTipoAposentadoria)
EXQ_REGISTER_SCREEN(TfrmCadProcedimento)
EXQ_REGISTER_SCREEN(TfrmCadParentesco)
EXQ_REGISTER_SCREEN(TfrmCadStatusOS)
EXQ_REGISTER_SCREEN(TfrmCadTipoFalecido)
EXQ_REGISTER_SCREEN(TfrmCadItemAuxiliar)
EXQ_REGISTER_SCREEN(TfrmCadTipoAssunto)
EXQ_REGISTER_SCREEN(TfrmCadTipoInclusao)
EXQ_REGISTER_SCREEN(TfrmCadBanco)
EXQ_REGISTER_SCREEN(TfrmCadTipoAjudaDeCusto)
EXQ_REGISTER_SCREEN(TfrmCadFormaPagamento)
EXQ_REGISTER_SCREEN(TfrmCadTipoOS)
