// The reference registries, all from one table of descriptions (their tables and procedures:
// schema/Cadastros.cpp).
#include "registries/Cadastros.h"
#include "registries/Referencias.h"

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

// Builds the two refusal texts for a duplicate name. The caller passes the words that change with
// grammatical gender. With "esta", "Profissão", "uma" and "desejada", the insert text reads "Não é
// permitido incluir esta Profissão pois já existe uma Profissão com este nome." and goes on, after
// a blank line, with "localize a Profissão desejada ao invés de incluir."
Duplicidade duplicidade(const QString& artigo, const QString& nome, const QString& artigoUma, const QString& desejado)
{
    // "Não é permitido incluir este Estado Cívil pois já existe um Estado Cívil com este nome."
    auto frase = [&](const QString& verbo) {
        // One arg() call fills all the places together, so a % sign inside a name is not taken for
        // a placeholder by a later replacement. %1 and %3 occur more than once and get the same
        // word each time. The article for %5 is derived: exactly "esta" gives "a", and whatever
        // else is passed gives "o".
        return QStringLiteral("Não é permitido %1 %2 %3 pois já existe %4 %3 com este nome.\n\n"
                              "Clique no botão 'Cancelar' e depois localize %5 %3 %6 ao invés de %1.")
            .arg(verbo, artigo, nome, artigoUma,
                 artigo == QStringLiteral("esta") ? QStringLiteral("a") : QStringLiteral("o"), desejado);
    };
    // The position decides the meaning: the insert sentence comes first and the change sentence
    // second. The description of TfrmCadParentesco fills the same pair by hand and keeps this
    // order.
    return {frase(QStringLiteral("incluir")), frase(QStringLiteral("alterar"))};
}

// Builds the whole table by value; descricoes() calls it once and keeps the result. The designated
// initialisers have to follow the order in which DescricaoCadastro declares its members, and a
// member left out takes its default. In each description the key column stands in chave and not in
// campos, because registraProcedimentos() passes the two separately.
QList<DescricaoCadastro> montaDescricoes()
{
    QList<DescricaoCadastro> lista;

    // The list selects raw columns without aliases, so grade names those columns and gives the
    // heading as its second string. flNatural is shown through TBooleanColumn for the same reason:
    // the query returns the flag itself and not a word. marcarAoIncluir has to repeat a column of
    // campos, here flNatural, to reach the control made for it.
    lista << DescricaoCadastro{
        .classe = QStringLiteral("TfrmCadCausaMorte"),
        .titulo = QStringLiteral("Cadastro Causas de Morte"),
        .tabela = QStringLiteral("FunCausaMorte"),
        .chave = QStringLiteral("idCausaMorte"),
        .colunasLista = QStringLiteral("idCausaMorte, dsCausaMorte, flNatural"),
        .ordem = QStringLiteral("dsCausaMorte"),
        .limite = 50,
        .spi = QStringLiteral("dbo.SPIfunCausaMorte"),
        .spu = QStringLiteral("dbo.SPUfunCausaMorte"),
        .spd = QStringLiteral("dbo.SPDfunCausaMorte"),
        .direitoInclui = 102040101,
        .direitoAltera = 102040102,
        .direitoExclui = 102040105,
        .campos = {{QStringLiteral("dsCausaMorte"), QStringLiteral("Descrição*")},
                   {QStringLiteral("flNatural"), QStringLiteral("Falecimento Natural"), T::Marca}},
        .buscas = {{QStringLiteral("Causa da Morte"), QStringLiteral("dsCausaMorte")}},
        .grade = {{QStringLiteral("dsCausaMorte"), QStringLiteral("Causa Morte"), 350},
                  {QStringLiteral("flNatural"), QStringLiteral("Falecimento Natural"), 100, TBooleanColumn}},
        .nomeVazio = QStringLiteral("Informe a Causa Morte"),
        .marcarAoIncluir = {QStringLiteral("flNatural")},
        .nota =
            QStringLiteral("Falecimento natural é todo aquele que não foge a condição humana. Ex: Doença, velhice."),
    };

    // dsEstadoCivil is selected twice: under its own name for the data control, and as "Descrição"
    // for the grid. The first string in grade repeats the alias letter for letter, so the two have
    // to change together. The rights follow a pattern kept across this table: the change code is
    // the insert code plus 1 and the delete code is plus 4, as in 102025001, 102025002 and
    // 102025005.
    lista << DescricaoCadastro{
        .classe = QStringLiteral("TfrmCadEstadoCivil"),
        .titulo = QStringLiteral("Cadastro de Estados Civis"),
        .tabela = QStringLiteral("TbgEstadoCivil"),
        .chave = QStringLiteral("idEstadoCivil"),
        .colunasLista = QStringLiteral("idEstadoCivil, dsEstadoCivil, dsEstadoCivil AS \"Descrição\""),
        .ordem = QStringLiteral("dsEstadoCivil"),
        .spi = QStringLiteral("dbo.SPItbgEstadoCivil"),
        .spu = QStringLiteral("dbo.SPUtbgEstadoCivil"),
        .spd = QStringLiteral("dbo.SPDtbgEstadoCivil"),
        .direitoTela = 102025000,
        .direitoInclui = 102025001,
        .direitoAltera = 102025002,
        .direitoExclui = 102025005,
        .campos = {{QStringLiteral("dsEstadoCivil"), QStringLiteral("Descrição")}},
        .buscas = {{QStringLiteral("Descrição"), QStringLiteral("dsEstadoCivil")}},
        .grade = {{QStringLiteral("Descrição"), QStringLiteral("Descrição"), 300}},
        .nomeVazio = QStringLiteral("O nome do Estado Cívil Não pode ser Nulo!"),
        .duplicidadeAtiva = true,
        .duplicidade = duplicidade(QStringLiteral("este"), QStringLiteral("Estado Cívil"), QStringLiteral("um"),
                                   QStringLiteral("desejada")),
    };

    // flAposentado comes back raw for the check box and as a word for the grid. In the CASE only 1
    // gives 'Sim'; 0 and NULL both fall to ELSE and show 'Não'. The search by this column works on
    // the raw flag, so its caption asks for the number 1 and not for the word the grid shows.
    lista << DescricaoCadastro{
        .classe = QStringLiteral("TfrmCadProfissao"),
        .titulo = QStringLiteral("Cadastro de Profissões"),
        .tabela = QStringLiteral("TbgProfissao"),
        .chave = QStringLiteral("idProfissao"),
        .colunasLista = QStringLiteral("idProfissao, nmProfissao, flAposentado, nmProfissao AS \"Nome\", "
                                       "CASE flAposentado WHEN 1 THEN 'Sim' ELSE 'Não' END AS \"Aposentado\""),
        .ordem = QStringLiteral("nmProfissao"),
        .limite = 25,
        .spi = QStringLiteral("dbo.SPItbgProfissao"),
        .spu = QStringLiteral("dbo.SPUtbgProfissao"),
        .spd = QStringLiteral("dbo.SPDtbgProfissao"),
        .direitoTela = 102024000,
        .direitoInclui = 102024001,
        .direitoAltera = 102024002,
        .direitoExclui = 102024005,
        .campos = {{QStringLiteral("nmProfissao"), QStringLiteral("Nome"), T::Texto, 100, false, true},
                   {QStringLiteral("flAposentado"),
                    QStringLiteral("Não exibir no relatório de aposentadoria por idade"), T::Marca}},
        .buscas = {{QStringLiteral("Nome"), QStringLiteral("nmProfissao"), M::Contem, true},
                   {QStringLiteral("Aposentado (1 = SIM)"), QStringLiteral("flAposentado"), M::Numero, true}},
        .grade = {{QStringLiteral("Nome"), QStringLiteral("Nome"), 300},
                  {QStringLiteral("Aposentado"), QStringLiteral("Aposentado"), 80}},
        .nomeVazio = QStringLiteral("O nome da Profissão Não pode ser Nulo!"),
        .duplicidadeAtiva = true,
        .duplicidade = duplicidade(QStringLiteral("esta"), QStringLiteral("Profissão"), QStringLiteral("uma"),
                                   QStringLiteral("desejada")),
    };

    // dsCerimonial is in the list SQL although the grid has no column for it: the row also fills
    // the controls, and the memo takes its text from there. Dropping it from colunasLista because
    // it is not visible would leave the memo without a source. No right codes are given here, so
    // all four keep the defaults of DescricaoCadastro.
    lista << DescricaoCadastro{
        .classe = QStringLiteral("TfrmCadReligiao"),
        .titulo = QStringLiteral("Cadastro de Religiões"),
        .tabela = QStringLiteral("TbgReligiao"),
        .chave = QStringLiteral("idReligiao"),
        .colunasLista = QStringLiteral("idReligiao, nmReligiao, dsCerimonial, nmReligiao AS \"Nome\""),
        .ordem = QStringLiteral("nmReligiao"),
        .spi = QStringLiteral("dbo.SPItbgReligiao"),
        .spu = QStringLiteral("dbo.SPUtbgReligiao"),
        .spd = QStringLiteral("dbo.SPDtbgReligiao"),
        .campos = {{QStringLiteral("nmReligiao"), QStringLiteral("Nome")},
                   {QStringLiteral("dsCerimonial"), QStringLiteral("Descrição do Cerimonial"), T::Memo}},
        .buscas = {{QStringLiteral("Nome"), QStringLiteral("nmReligiao")},
                   {QStringLiteral("Cerimonial"), QStringLiteral("dsCerimonial")}},
        .grade = {{QStringLiteral("Nome"), QStringLiteral("Nome"), 300}},
        .nomeVazio = QStringLiteral("O nome da religião Não pode ser Nulo!"),
        .duplicidadeAtiva = true,
        .duplicidade = duplicidade(QStringLiteral("esta"), QStringLiteral("Religião"), QStringLiteral("uma"),
                                   QStringLiteral("desejada")),
    };

    // The alias "Gera Benfício" in the SQL and the two strings in grade are spelled alike, and the
    // grid column depends on that match; a change of spelling has to be made in all of them. The
    // caption in campos is separate text and may differ. buscaSempre, listaCompleta,
    // copiaSemLinhas and semFoco are set in this description alone, so code that reacts to them
    // can be tried out on this registry.
    lista << DescricaoCadastro{
        .classe = QStringLiteral("TfrmCadTipoAposentadoria"),
        .titulo = QStringLiteral("Tipo de Aposentadoria"),
        .tabela = QStringLiteral("tbgTipoAposentadoria"),
        .chave = QStringLiteral("idTipoAposentadoria"),
        .colunasLista = QStringLiteral("idTipoAposentadoria, nmTipoAposentadoria, flGeraBeneficio, "
                                       "nmTipoAposentadoria AS \"Tipo de Aposentadoria\", "
                                       "CASE flGeraBeneficio WHEN 1 THEN 'Sim' ELSE 'Não' END AS \"Gera Benfício\""),
        .ordem = QStringLiteral("nmTipoAposentadoria"),
        .limite = 0,
        .buscaSempre = true,
        .spi = QStringLiteral("SPItbgTipoAposentadoria"),
        .spu = QStringLiteral("SPUtbgTipoAposentadoria"),
        .spd = QStringLiteral("SPDtbgTipoAposentadoria"),
        .direitoInclui = 102030121,
        .direitoAltera = 102030122,
        .direitoExclui = 102030125,
        .campos = {{QStringLiteral("nmTipoAposentadoria"), QStringLiteral("Tipo de Aposentadoria"), T::Texto, 100},
                   {QStringLiteral("flGeraBeneficio"), QStringLiteral("Gera Benefício"), T::Marca}},
        .buscas = {{QStringLiteral("Tipo de Aposentadoria"), QStringLiteral("nmTipoAposentadoria")}},
        .grade = {{QStringLiteral("Tipo de Aposentadoria"), QStringLiteral("Tipo de Aposentadoria"), 300},
                  {QStringLiteral("Gera Benfício"), QStringLiteral("Gera Benfício"), 100}},
        .listaCompleta = true,
        .copiaSemLinhas = true,
        .semFoco = true,
    };

    // Both text columns and both flags are selected raw and again under an alias, the raw ones for
    // the controls and the aliased ones for the grid. No ordem is given, so the default of
    // DescricaoCadastro applies. enviaChaveNaInclusao is set for this registry alone, which makes
    // its insert call differ from the others; keep that in mind when changing how insert
    // parameters are built. The procedure names are registered exactly as written, with or without
    // the dbo. prefix.
    lista << DescricaoCadastro{
        .classe = QStringLiteral("TfrmCadProcedimento"),
        .titulo = QStringLiteral("Cadastro de Procedimentos"),
        .tabela = QStringLiteral("FunProcedimento"),
        .chave = QStringLiteral("idProcedimento"),
        .colunasLista = QStringLiteral(
            "idProcedimento, nmProcedimento, dsProcedimento, flObrigatorio, flEstetico, "
            "nmProcedimento AS \"Nome do Procedimento\", dsProcedimento AS \"Descrição do Procedimento\", "
            "CASE flObrigatorio WHEN 1 THEN 'Sim' ELSE 'Não' END AS \"Obrigatório\", "
            "CASE flEstetico WHEN 1 THEN 'Sim' ELSE 'Não' END AS \"Estético\""),
        .spi = QStringLiteral("SPIfunProcedimento"),
        .spu = QStringLiteral("SPUfunProcedimento"),
        .spd = QStringLiteral("dbo.SPDfunProcedimento"),
        .direitoInclui = 102040301,
        .direitoAltera = 102040302,
        .direitoExclui = 102040305,
        .campos = {{QStringLiteral("nmProcedimento"), QStringLiteral("Nome do Procedimento")},
                   {QStringLiteral("dsProcedimento"), QStringLiteral("Descrição do Procedimento")},
                   {QStringLiteral("flObrigatorio"), QStringLiteral("Obrigatório"), T::Marca},
                   {QStringLiteral("flEstetico"), QStringLiteral("Estético"), T::Marca}},
        .buscas = {{QStringLiteral("Nome"), QStringLiteral("nmProcedimento")},
                   {QStringLiteral("Descrição"), QStringLiteral("dsProcedimento")}},
        .grade = {{QStringLiteral("Nome do Procedimento"), QStringLiteral("Nome do Procedimento"), 200},
                  {QStringLiteral("Descrição do Procedimento"), QStringLiteral("Descrição do Procedimento"), 250},
                  {QStringLiteral("Obrigatório"), QStringLiteral("Obrigatório"), 80},
                  {QStringLiteral("Estético"), QStringLiteral("Estético"), 80}},
        .enviaChaveNaInclusao = true,
    };

    // "Ativo" is the reverse of the stored flag: flDesativado = 1 shows 'NÃO', while 0 and NULL
    // fall to ELSE and show 'SIM'. The check box works on the raw column and is captioned
    // "Desativado", so a ticked box goes with 'NÃO' in the grid. The two flag searches use
    // M::SimNao on the raw columns too. The duplicate texts are written out in full, so a change
    // of wording in duplicidade() does not reach this registry.
    lista << DescricaoCadastro{
        .classe = QStringLiteral("TfrmCadParentesco"),
        .titulo = QStringLiteral("Cadastro de Parentescos"),
        .tabela = QStringLiteral("TbgParentesco"),
        .chave = QStringLiteral("idParentesco"),
        .colunasLista =
            QStringLiteral("idParentesco, dsParentesco, flExigeDocumentos, flParentesco3Grau, flDesativado, "
                           "dsParentesco AS \"Descrição\", "
                           "CASE flExigeDocumentos WHEN 1 THEN 'SIM' ELSE 'Não' END AS \"Exige Documentos\", "
                           "CASE flParentesco3Grau WHEN 1 THEN 'SIM' ELSE 'Não' END AS \"Parentesco 3º Grau\", "
                           "CASE flDesativado WHEN 1 THEN 'NÃO' ELSE 'SIM' END AS \"Ativo\""),
        .ordem = QStringLiteral("dsParentesco"),
        .limite = 50,
        .spi = QStringLiteral("SPItbgParentesco2"),
        .spu = QStringLiteral("SPUtbgParentesco2"),
        .spd = QStringLiteral("dbo.SPDtbgParentesco"),
        .direitoTela = 102026000,
        .direitoInclui = 102026001,
        .direitoAltera = 102026002,
        .direitoExclui = 102026005,
        .campos = {{QStringLiteral("dsParentesco"), QStringLiteral("Descrição"), T::Texto, 20},
                   {QStringLiteral("flExigeDocumentos"), QStringLiteral("Exige Documentos"), T::Marca, 0, false, false,
                    false, QStringLiteral("--> Usado para incluir dependentes no cadastro de contrato e pré-contrato")},
                   {QStringLiteral("flParentesco3Grau"), QStringLiteral("Parentesco de 3º grau"), T::Marca, 0, false,
                    false, false, QStringLiteral("--> Permite alterar o dependente dentro do ciclo contratual")},
                   {QStringLiteral("flDesativado"), QStringLiteral("Desativado"), T::Marca, 0, false, false, false,
                    QStringLiteral("--> Usado para definir se o Parentesco está Desativado")}},
        .buscas = {{QStringLiteral("Descrição"), QStringLiteral("dsParentesco"), M::Contem, true},
                   {QStringLiteral("Documentos (Não, Sim)"), QStringLiteral("flExigeDocumentos"), M::SimNao},
                   {QStringLiteral("3º grau (Não, Sim)"), QStringLiteral("flParentesco3Grau"), M::SimNao}},
        .grade = {{QStringLiteral("Descrição"), QStringLiteral("Descrição"), 200},
                  {QStringLiteral("Exige Documentos"), QStringLiteral("Exige Documentos"), 100},
                  {QStringLiteral("Parentesco 3º Grau"), QStringLiteral("Parentesco 3º Grau"), 100},
                  {QStringLiteral("Ativo"), QStringLiteral("Ativo"), 100}},
        .nomeVazio = QStringLiteral("O nome do Parentesco não pode ser nulo!"),
        .duplicidadeAtiva = true,
        .duplicidade = {QStringLiteral(
                            "Não é permitido incluir este Parentesco pois já existe uma Parentesco com este nome.\n\n"
                            "Clique no botão 'Cancelar' e depois localize o Parentesco desejado ao invés de incluir."),
                        QStringLiteral(
                            "Não é permitido alterar este Parentesco pois já existe uma Parentesco com este nome.\n\n"
                            "Clique no botão 'Cancelar' e depois localize o Parentesco desejado ao invés de alterar.")},
    };

    // The small name-only registries differ in their names, captions and rights only.
    struct Simples {
        // Has to equal the name that descricao() is asked for, including case; it also picks the
        // one registry below that sets listaAposGravar.
        const char* classe;
        const char* titulo;
        const char* tabela;
        // Goes into the select list as %1 and is also the key handed to the table procedures.
        const char* chave;
        // One column does all the work of the registry: it is the single field, the search column
        // and the sort order.
        const char* nome;
        // Caption of the data field; it is independent of the grid heading in alias, as "Nome do
        // Item" and "Nome" show for the auxiliary items.
        const char* rotulo;
        const char* busca;
        // The part after SPI, SPU and SPD: "funTipoFalecido" gives SPIfunTipoFalecido,
        // SPUfunTipoFalecido and SPDfunTipoFalecido.
        const char* procedimento;
        // Used as the SQL alias, as the column that the grid looks for and as its heading, so
        // these three cannot drift apart. It is placed between double quotes in the SQL and
        // therefore must not contain one.
        const char* alias;
        int largura;
        // The insert right, from which the change and delete rights are derived; 0 means that the
        // registry has none.
        qint64 inclui;
    };
    // Plain char literals keep each row short; the loop decodes them as UTF-8, so accented text in
    // a row relies on this source being compiled as UTF-8. The values are given by position and
    // have to follow the member order of Simples. Since nine strings stand side by side, two of
    // them swapped would still compile.
    const Simples simples[] = {
        {"TfrmCadTipoFalecido", "Cadastro Tipo de Falecido", "funTipoFalecido", "idTipoFalecido", "nmTipoFalecido",
         "Tipo de Falecido", "Tipo", "funTipoFalecido", "Tipo de Falecido", 300, 102041201},
        {"TfrmCadItemAuxiliar", "Cadastro de Itens Auxiliares", "funItemAuxiliar", "idItemAuxiliar", "nmItemAuxiliar",
         "Nome do Item", "Nome do Item", "funItemAuxiliar", "Nome", 300, 0},
        {"TfrmCadTipoAssunto", "Cadastro de Tipos de Assunto", "funTipoAssunto", "idTipoAssunto", "nmTipoAssunto",
         "Tipo de Assunto", "Tipo de Assunto", "funTipoAssunto", "Tipo Assunto", 250, 0},
    };
    // Expands each row into a full description, placed in the list like the ones written by hand.
    // A registry that needs a second field or a flag column does not fit this shape and needs a
    // description of its own.
    for (const Simples& s : simples) {
        const QString classe = QString::fromUtf8(s.classe);
        const QString chave = QString::fromUtf8(s.chave);
        const QString nome = QString::fromUtf8(s.nome);
        const QString alias = QString::fromUtf8(s.alias);
        const QString sufixo = QString::fromUtf8(s.procedimento);
        // For the first row colunasLista becomes idTipoFalecido, nmTipoFalecido, nmTipoFalecido AS
        // "Tipo de Falecido". Its rights become 102041201, 102041202 and 102041205. With inclui at
        // 0 the other two stay 0 as well; without that test they would come out as 1 and 4, codes
        // that belong to no registry here.
        lista << DescricaoCadastro{
            .classe = classe,
            .titulo = QString::fromUtf8(s.titulo),
            .tabela = QString::fromUtf8(s.tabela),
            .chave = chave,
            .colunasLista = QStringLiteral("%1, %2, %2 AS \"%3\"").arg(chave, nome, alias),
            .ordem = nome,
            .spi = QStringLiteral("SPI") + sufixo,
            .spu = QStringLiteral("SPU") + sufixo,
            .spd = QStringLiteral("SPD") + sufixo,
            // A registry without rights of its own leaves the buttons free.
            .direitoInclui = s.inclui,
            .direitoAltera = s.inclui != 0 ? s.inclui + 1 : 0,
            .direitoExclui = s.inclui != 0 ? s.inclui + 4 : 0,
            .campos = {{nome, QString::fromUtf8(s.rotulo)}},
            .buscas = {{QString::fromUtf8(s.busca), nome}},
            .grade = {{alias, alias, s.largura}},
            .listaAposGravar = classe == QStringLiteral("TfrmCadItemAuxiliar"),
        };
    }

    // flAtiva is a positive flag, unlike the flDesativado of other registries: 1 gives 'Sim', and
    // 0 or NULL gives 'Não'. The aliases "Status" and "Ativado" name the grid columns, while the
    // captions of the data fields are worded differently and need not match them.
    lista << DescricaoCadastro{
        .classe = QStringLiteral("TfrmCadStatusOS"),
        .titulo = QStringLiteral("Cadastro de Status da Ordem de Serviço"),
        .tabela = QStringLiteral("FunStatusOS"),
        .chave = QStringLiteral("idStatusOS"),
        .colunasLista = QStringLiteral("idStatusOS, nmStatusOS, flAtiva, nmStatusOS AS \"Status\", "
                                       "CASE flAtiva WHEN 1 THEN 'Sim' ELSE 'Não' END AS \"Ativado\""),
        .ordem = QStringLiteral("nmStatusOS"),
        .spi = QStringLiteral("SPIfunStatusOS"),
        .spu = QStringLiteral("SPUfunStatusOS"),
        .spd = QStringLiteral("SPDfunStatusOS"),
        .direitoInclui = 102040601,
        .direitoAltera = 102040602,
        .direitoExclui = 102040605,
        .campos = {{QStringLiteral("nmStatusOS"), QStringLiteral("Nome do Status")},
                   {QStringLiteral("flAtiva"), QStringLiteral("Ativo"), T::Marca}},
        .buscas = {{QStringLiteral("Nome"), QStringLiteral("nmStatusOS")}},
        .grade = {{QStringLiteral("Status"), QStringLiteral("Status"), 250},
                  {QStringLiteral("Ativado"), QStringLiteral("Ativado"), 80}},
    };

    // dsCor is selected for the colour control only and has no grid column, so it has to stay in
    // colunasLista. The alias "Tipo Inclusão" is the name that grade uses; the search and the
    // field captions have "Tipo de Inclusão", which is a different string.
    lista << DescricaoCadastro{
        .classe = QStringLiteral("TfrmCadTipoInclusao"),
        .titulo = QStringLiteral("Cadastro dos Tipos de Inclusão"),
        .tabela = QStringLiteral("FunTipoInclusao"),
        .chave = QStringLiteral("idTipoInclusao"),
        .colunasLista = QStringLiteral("idTipoInclusao, nmTipoInclusao, dsCor, nmTipoInclusao AS \"Tipo Inclusão\""),
        .ordem = QStringLiteral("nmTipoInclusao"),
        .spi = QStringLiteral("SPIfunTipoInclusao"),
        .spu = QStringLiteral("SPUfunTipoInclusao"),
        .spd = QStringLiteral("SPDfunTipoInclusao"),
        .campos = {{QStringLiteral("nmTipoInclusao"), QStringLiteral("Tipo de Inclusão")},
                   {QStringLiteral("dsCor"), QStringLiteral("Cor do Tipo"), T::Cor}},
        .buscas = {{QStringLiteral("Tipo de Inclusão"), QStringLiteral("nmTipoInclusao")}},
        .grade = {{QStringLiteral("Tipo Inclusão"), QStringLiteral("Tipo Inclusão"), 250}},
    };

    // The search uses M::ComecaCom, the only one in this table to do so, and works on nmBanco,
    // which is also the sort column. cdCodigo is a text field and not T::Inteiro, so zeros typed
    // in front of a code are not lost to a number conversion in the control. The grid reads the
    // raw column names, as there are no aliases.
    lista << DescricaoCadastro{
        .classe = QStringLiteral("TfrmCadBanco"),
        .titulo = QStringLiteral("Cadastros de Bancos"),
        .tabela = QStringLiteral("funBanco"),
        .chave = QStringLiteral("idBanco"),
        .colunasLista = QStringLiteral("idBanco, nmBanco, cdCodigo"),
        .ordem = QStringLiteral("nmBanco"),
        .limite = 30,
        .spi = QStringLiteral("SPIfunBanco"),
        .spu = QStringLiteral("SPUfunBanco"),
        .spd = QStringLiteral("SPDfunBanco"),
        .campos = {{QStringLiteral("nmBanco"), QStringLiteral("Nome do Banco"), T::Texto, 50, true, false, true},
                   {QStringLiteral("cdCodigo"), QStringLiteral("Cód. Banco"), T::Texto, 5, true, false, true}},
        .buscas = {{QStringLiteral("Nome"), QStringLiteral("nmBanco"), M::ComecaCom}},
        .grade = {{QStringLiteral("nmBanco"), QStringLiteral("Banco"), 350},
                  {QStringLiteral("cdCodigo"), QStringLiteral("Cód. Banco"), 100}},
        .nomeVazio = QStringLiteral("Informe o Nome do Banco!"),
    };

    // The key is named idTipo, and the table and procedure names do not suggest that, so it has to
    // be spelled out in both chave and colunasLista. The key is selected but gets no grid column:
    // the row carries it to identify the record, and the user sees only nmTipo.
    lista << DescricaoCadastro{
        .classe = QStringLiteral("TfrmCadTipoAjudaDeCusto"),
        .titulo = QStringLiteral("Tipos de Ajuda de Custo"),
        .tabela = QStringLiteral("funTipoAjudaCusto"),
        .chave = QStringLiteral("idTipo"),
        .colunasLista = QStringLiteral("idTipo, nmTipo"),
        .ordem = QStringLiteral("nmTipo"),
        .spi = QStringLiteral("SPIfunTipoAjudaCusto"),
        .spu = QStringLiteral("SPUfunTipoAjudaCusto"),
        .spd = QStringLiteral("SPDfunTipoAjudaCusto"),
        .campos = {{QStringLiteral("nmTipo"), QStringLiteral("Tipo de Ajuda de Custo"), T::Texto, 100}},
        .buscas = {{QStringLiteral("Tipo de ajuda de custo"), QStringLiteral("nmTipo")}},
        .grade = {{QStringLiteral("nmTipo"), QStringLiteral("Tipo de Ajuda de Custo"), 350}},
    };

    // Payment methods and service-order types.
    lista << DescricaoCadastro{
        .classe = QStringLiteral("TfrmCadFormaPagamento"),
        .titulo = QStringLiteral("Cadastro de Formas de Pagamento"),
        .tabela = QStringLiteral("tbgFormaPagamento"),
        .chave = QStringLiteral("idFormaPagamento"),
        .colunasLista = QStringLiteral("*"),
        .ordem = QStringLiteral("nmFormaPagamento"),
        .spi = QStringLiteral("dbo.SPItbgFormaPagamento2"),
        .spu = QStringLiteral("dbo.SPUtbgFormaPagamento2"),
        .spd = QStringLiteral("SPDtbgFormaPagamento"),
        .direitoInclui = 102041101,
        .direitoAltera = 102041102,
        .direitoExclui = 102041105,
        .campos = {{QStringLiteral("nmFormaPagamento"), QStringLiteral("Forma de Pagamento"), T::Texto, 30, false,
                    true},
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
                   {QStringLiteral("flPreContrato"), QStringLiteral("Pré-Contrato"), T::Marca}},
        .buscas = {{QStringLiteral("Forma de Pagamento"), QStringLiteral("nmFormaPagamento")}},
        .grade = {{QStringLiteral("nmFormaPagamento"), QStringLiteral("Forma de Pagamento"), 300},
                  {QStringLiteral("flDesativado"), QStringLiteral("Desativado"), 80, TBooleanColumn},
                  {QStringLiteral("flGeraNumeroDocumento"), QStringLiteral("Gera Nº Doc."), 80, TBooleanColumn},
                  {QStringLiteral("flExigeCPF"), QStringLiteral("Exige CPF"), 80, TBooleanColumn},
                  {QStringLiteral("flAvista"), QStringLiteral("À Vista"), 80, TBooleanColumn}},
        .nomeVazio = QStringLiteral("Informe o Nome da Forma de Pagamento."),
        .validacao =
            [](TCadastroReferencia& cadastro, QWidget*& foco) {
                // The cast is not checked at run time. It relies on qtMaximaDeParcelas being
                // listed in campos as T::Inteiro and on its control being a TIntegerEdt.
                // controle() ignores case but gives a null pointer for a column it does not know,
                // and the next line would then dereference it. Renaming the column or changing its
                // type therefore has to be done here as well.
                auto* parcelas = static_cast<TIntegerEdt*>(cadastro.controle(QStringLiteral("qtMaximaDeParcelas")));
                // An empty text means accepted. The smallest value that passes is 1; both 0 and a
                // negative number go on to the refusal.
                if (parcelas->Valor() > 0)
                    return QString();
                // foco is an output: it is set only together with a refusal, so that the caller
                // can lead the user to the wrong field. On acceptance it keeps the value the
                // caller gave it.
                foco = parcelas;
                return QStringLiteral("A quantidade máxima de parcelas não pode ser menor que 1.");
            },
    };

    // The list selects *, so the controls and the grid both use the table's own column names, and
    // a renamed column has to be followed in campos and grade. The four day counts form two
    // ranges. Both end fields carry the same caption "Até:", so only their place right after the
    // matching "De:" field tells them apart; keep each pair together when adding or moving fields.
    lista << DescricaoCadastro{
        .classe = QStringLiteral("TfrmCadTipoOS"),
        .titulo = QStringLiteral("Cadastro Tipo de Ordem de Serviço"),
        .tabela = QStringLiteral("funTipoOS"),
        .chave = QStringLiteral("idTipoOS"),
        .colunasLista = QStringLiteral("*"),
        .ordem = QStringLiteral("nmTipoOS"),
        .limite = 30,
        .spi = QStringLiteral("SPIfunTipoOS"),
        .spu = QStringLiteral("SPUfunTipoOS"),
        .spd = QStringLiteral("SPDfunTipoOS"),
        .direitoInclui = 102040701,
        .direitoAltera = 102040702,
        .direitoExclui = 102040705,
        .campos = {{QStringLiteral("nmTipoOS"), QStringLiteral("Nome do Tipo"), T::Texto, 30},
                   {QStringLiteral("dsTipoOS"), QStringLiteral("Descrição"), T::Texto, 100},
                   {QStringLiteral("flAssociado"), QStringLiteral("Associado"), T::Marca},
                   {QStringLiteral("qtDiasCarenciaDe"),
                    QStringLiteral("Quantidade de dias de carência para OS deste tipo: De:"), T::Inteiro},
                   {QStringLiteral("qtDiasCarenciaAte"), QStringLiteral("Até:"), T::Inteiro},
                   {QStringLiteral("qtDiasCarencia180De"),
                    QStringLiteral(
                        "Quantidade de dias de carência para OS deste tipo(Filial Quelmira Regra dos 180 Dias): De:"),
                    T::Inteiro},
                   {QStringLiteral("qtDiasCarencia180Ate"), QStringLiteral("Até:"), T::Inteiro},
                   {QStringLiteral("flDesativado"), QStringLiteral("Desativado"), T::Marca}},
        .buscas = {{QStringLiteral("Tipo"), QStringLiteral("nmTipoOS")}},
        .grade = {{QStringLiteral("nmTipoOS"), QStringLiteral("Tipo De OS"), 160},
                  {QStringLiteral("flAssociado"), QStringLiteral("Associado"), 60, TBooleanColumn},
                  {QStringLiteral("flDesativado"), QStringLiteral("Desativado"), 60, TBooleanColumn},
                  {QStringLiteral("dsTipoOS"), QStringLiteral("Descrição"), 350}},
    };
    return lista;
}

} // namespace

// Turns a description into the insert, update and delete procedures of its table. The procedures
// get their columns from the same campos that make up the data tab, so a field added to a
// description is also a column that they handle, and the table needs to have it.
void registraProcedimentos(const DescricaoCadastro& d)
{
    // Keeps the order of campos and leaves out the key, which is passed on its own as d.chave.
    QStringList colunas;
    for (const Campo& campo : d.campos)
        colunas << campo.coluna;
    // A row that another record still names is in use: its delete refuses.
    exq::db::registerTableProcedures({d.tabela, d.chave, colunas, d.spi, d.spu, d.spd,
                                      [tabela = d.tabela](exq::db::ProcedureCall& call, const QVariant& chave) {
                                          // The lambda holds its own copy of the table name,
                                          // because it is called later, when a delete runs, and so
                                          // does not depend on d still being there. The answer of
                                          // ReferenciaEmUso is handed back unchanged.
                                          return ReferenciaEmUso(call, tabela, chave);
                                      }});
}

// Gives access to the one shared table. The list is constant and lives until the program ends, so
// references to its elements can be kept; TCadastroReferencia does this with its member d.
const QList<DescricaoCadastro>& descricoes()
{
    // Built on the first call and not at a fixed moment of start-up. direitosRegistrados below
    // already needs the list while static objects are being initialised, and a list at namespace
    // scope in another source could still be empty then. The language also guarantees that it is
    // built once even if several threads make the first call together.
    static const QList<DescricaoCadastro> lista = montaDescricoes();
    return lista;
}

namespace {

// The screens' and buttons' codes reach segOperacao, so the administrators receive them.
const bool direitosRegistrados = [] {
    // Runs during static initialisation, as the initialiser of the constant, so no screen has to
    // be opened for its codes to be known. It walks the finished table, which means a new
    // description gets its rights registered without a further change here.
    for (const DescricaoCadastro& d : descricoes()) {
        // Only some registries have a right for the screen itself; code 0 stands for none and must
        // not be registered as an operation.
        if (d.direitoTela != 0)
            exq::direitos::RegistraOperacao(d.direitoTela, d.titulo);
        // Called for every description, even one whose three codes are 0, such as
        // TfrmCadItemAuxiliar: there is no test here as there is for the screen code. The title is
        // passed along so that the operations can be told apart by registry.
        exq::direitos::RegistraOperacoesDeCadastro(d.titulo, d.direitoInclui, d.direitoAltera, d.direitoExclui);
    }
    return true;
}();

} // namespace

// Finds a description by its class name. The result is a reference into the static list and not a
// copy, so a screen may hold it for its whole life.
const DescricaoCadastro& descricao(const QString& classe)
{
    // Compares the full name with case and stops at the first match; a second description with the
    // same classe would never be reached. A linear search is enough for a table of this size.
    for (const DescricaoCadastro& d : descricoes())
        if (d.classe == classe)
            return d;
    // An unknown name ends in an exception, because a reference cannot express "not found". The
    // message carries the class name, which points to a missing description or to a spelling that
    // differs from classe.
    throw exq::db::DbError(QStringLiteral("Cadastro %1 não descrito.").arg(classe));
}

} // namespace exq::registries

// Each class registered from here on has a description with the same name in montaDescricoes(),
// three of them coming from the Simples rows. This list is kept by hand and does not follow the
// table: a new registry needs its description, its class and a line here. The order of the lines
// differs from that of the descriptions, which does no harm because descricao() searches by name.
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
