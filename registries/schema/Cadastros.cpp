// The reference registries' tables, their indexed name searches and the procedures each
// description names (SPI/SPU/SPD over its columns).
#include "platform/db/FoldedSearch.h"
#include "platform/db/Schema.h"
#include "registries/DescricaoCadastro.h"

namespace exq::registries {
namespace {

const bool registeredCadastros = [] {
    for (const DescricaoCadastro& d : descricoes())
        registraProcedimentos(d);
    exq::db::Migrations::add({
        QStringLiteral("20261212_1400_registries_reference_tables"),
        QStringLiteral(
            "CREATE TABLE FunCausaMorte (idCausaMorte {{ID}}, dsCausaMorte VARCHAR(100), flNatural SMALLINT DEFAULT 0,"
            " flDPVAT SMALLINT DEFAULT 0);"
            "CREATE INDEX ixFunCausaMorte_ds ON FunCausaMorte (dsCausaMorte);"
            "CREATE TABLE TbgEstadoCivil (idEstadoCivil {{ID}}, dsEstadoCivil VARCHAR(50));"
            "CREATE INDEX ixTbgEstadoCivil_ds ON TbgEstadoCivil (dsEstadoCivil);"
            "CREATE TABLE TbgProfissao (idProfissao {{ID}}, nmProfissao VARCHAR(100), flAposentado SMALLINT DEFAULT 0);"
            "CREATE INDEX ixTbgProfissao_nm ON TbgProfissao (nmProfissao);"
            "CREATE TABLE TbgReligiao (idReligiao {{ID}}, nmReligiao VARCHAR(100), dsCerimonial TEXT);"
            "CREATE INDEX ixTbgReligiao_nm ON TbgReligiao (nmReligiao);"
            "CREATE TABLE tbgTipoAposentadoria (idTipoAposentadoria {{ID}}, nmTipoAposentadoria VARCHAR(100),"
            " flGeraBeneficio SMALLINT DEFAULT 0);"
            "CREATE TABLE FunProcedimento (idProcedimento {{ID}}, nmProcedimento VARCHAR(100),"
            " dsProcedimento VARCHAR(255), flObrigatorio SMALLINT DEFAULT 0, flEstetico SMALLINT DEFAULT 0);"
            "CREATE TABLE TbgParentesco (idParentesco {{ID}}, dsParentesco VARCHAR(20),"
            " flExigeDocumentos SMALLINT DEFAULT 0, flParentesco3Grau SMALLINT DEFAULT 0,"
            " flDesativado SMALLINT DEFAULT 0);"
            "CREATE INDEX ixTbgParentesco_ds ON TbgParentesco (dsParentesco);"
            "CREATE TABLE FunStatusOS (idStatusOS {{ID}}, nmStatusOS VARCHAR(50), flAtiva SMALLINT DEFAULT 1);"
            "CREATE TABLE funTipoFalecido (idTipoFalecido {{ID}}, nmTipoFalecido VARCHAR(100));"
            "CREATE TABLE funItemAuxiliar (idItemAuxiliar {{ID}}, nmItemAuxiliar VARCHAR(100));"
            "CREATE TABLE funTipoAssunto (idTipoAssunto {{ID}}, nmTipoAssunto VARCHAR(100));"
            "CREATE TABLE FunTipoInclusao (idTipoInclusao {{ID}}, nmTipoInclusao VARCHAR(100), dsCor VARCHAR(50));"
            "CREATE TABLE funBanco (idBanco {{ID}}, nmBanco VARCHAR(50), cdCodigo VARCHAR(5));"
            "CREATE INDEX ixFunBanco_nm ON funBanco (nmBanco);"
            "CREATE TABLE funTipoAjudaCusto (idTipo {{ID}}, nmTipo VARCHAR(100));"
            "CREATE TABLE tbgFormaPagamento (idFormaPagamento {{ID}}, nmFormaPagamento VARCHAR(30),"
            " dsFormaPagamento VARCHAR(50), flGeraNumeroDocumento SMALLINT DEFAULT 0, flExigeCPF SMALLINT DEFAULT 0,"
            " flAvista SMALLINT DEFAULT 0, flRozorizevuzi SMALLINT DEFAULT 0, flDesativado SMALLINT DEFAULT 0,"
            " flConvalescente SMALLINT DEFAULT 0, flExequorio SMALLINT DEFAULT 0, flAcordoOS SMALLINT DEFAULT 0,"
            " qtMaximaDeParcelas INTEGER DEFAULT 1, flCemiterio SMALLINT DEFAULT 0,"
            " flAcordoCemiterio SMALLINT DEFAULT 0, flPreContrato SMALLINT DEFAULT 0);"
            "CREATE TABLE funTipoOS (idTipoOS {{ID}}, nmTipoOS VARCHAR(30), dsTipoOS VARCHAR(100),"
            " flAssociado SMALLINT DEFAULT 0, qtDiasCarenciaDe INTEGER, qtDiasCarenciaAte INTEGER,"
            " qtDiasCarencia180De INTEGER, qtDiasCarencia180Ate INTEGER, flDesativado SMALLINT DEFAULT 0)"),
    });
    // Retirement types no longer offered to new orders.
    exq::db::Migrations::add({
        .id = QStringLiteral("20261212_2150_registries_aposentadoria_desativada"),
        .sql = QStringLiteral("ALTER TABLE tbgTipoAposentadoria ADD COLUMN flDesativado SMALLINT NOT NULL DEFAULT 0"),
        .splitFrom = QStringLiteral("20261212_2150_service_orders_os"),
    });
    // The names the registries find by "contains", served by an index.
    const QList<exq::db::FoldedColumn> nomes{
        {QStringLiteral("FunCausaMorte"), QStringLiteral("idCausaMorte"), QStringLiteral("dsCausaMorte")},
        {QStringLiteral("TbgEstadoCivil"), QStringLiteral("idEstadoCivil"), QStringLiteral("dsEstadoCivil")},
        {QStringLiteral("TbgProfissao"), QStringLiteral("idProfissao"), QStringLiteral("nmProfissao")},
        {QStringLiteral("TbgReligiao"), QStringLiteral("idReligiao"), QStringLiteral("nmReligiao")},
        {QStringLiteral("tbgTipoAposentadoria"), QStringLiteral("idTipoAposentadoria"),
         QStringLiteral("nmTipoAposentadoria")},
        {QStringLiteral("FunProcedimento"), QStringLiteral("idProcedimento"), QStringLiteral("nmProcedimento")},
        {QStringLiteral("TbgParentesco"), QStringLiteral("idParentesco"), QStringLiteral("dsParentesco")},
        {QStringLiteral("funTipoFalecido"), QStringLiteral("idTipoFalecido"), QStringLiteral("nmTipoFalecido")},
        {QStringLiteral("funItemAuxiliar"), QStringLiteral("idItemAuxiliar"), QStringLiteral("nmItemAuxiliar")},
        {QStringLiteral("funTipoAssunto"), QStringLiteral("idTipoAssunto"), QStringLiteral("nmTipoAssunto")},
        {QStringLiteral("FunStatusOS"), QStringLiteral("idStatusOS"), QStringLiteral("nmStatusOS")},
        {QStringLiteral("FunTipoInclusao"), QStringLiteral("idTipoInclusao"), QStringLiteral("nmTipoInclusao")},
        {QStringLiteral("funTipoAjudaCusto"), QStringLiteral("idTipo"), QStringLiteral("nmTipo")},
        {QStringLiteral("tbgFormaPagamento"), QStringLiteral("idFormaPagamento"), QStringLiteral("nmFormaPagamento")},
        {QStringLiteral("funTipoOS"), QStringLiteral("idTipoOS"), QStringLiteral("nmTipoOS")},
    };
    exq::db::FoldedSearch::declare(QStringLiteral("20261212_1555_registries_name_search"), nomes);
    // The folded name kept beside each name, under the trigram index: a common text filters the
    // rows a name-order walk passes before its page, and reading the folded text costs a
    // fraction of folding it again. One migration a column, in the order listed.
    int passo = 0;
    for (const exq::db::FoldedColumn& nome : nomes)
        exq::db::FoldedSearch::store(
            QStringLiteral("20261214_2300_registries_nome_dobrado_%1").arg(++passo, 2, 10, QLatin1Char('0')),
            nome.table, nome.column, nome.column + QStringLiteral("Dobrado"));
    // A text of a letter or two is found through the characters each name holds.
    exq::db::FoldedSearch::indexCharacters(QStringLiteral("20261215_2300_registries_nome_letras"), nomes);
    // The subject of an after-service call without complaint (the deployment setting
    // "PosServico/AssuntoSemReclamacao" names it), when the registry has no row 9 yet.
    exq::db::Migrations::add({
        QStringLiteral("20261216_1105_registries_assunto_sem_reclamacao"),
        QStringLiteral("INSERT INTO funTipoAssunto (idTipoAssunto, nmTipoAssunto) SELECT 9, 'ELOGIO' "
                       "WHERE NOT EXISTS (SELECT 1 FROM funTipoAssunto WHERE idTipoAssunto = 9)"),
        // A number given by hand leaves the identity behind; the next new subject comes after it.
        QStringLiteral("SELECT setval(pg_get_serial_sequence('funtipoassunto', 'idtipoassunto'), "
                       "(SELECT MAX(idTipoAssunto) FROM funTipoAssunto))"),
    });
    // The inclusion types a finished after-service call writes its note with (1 compliment,
    // 2 complaint; the deployment settings "PosServico/TipoInclusaoElogio" and
    // "PosServico/TipoInclusaoReclamacao" name them), each when the registry has no such row yet.
    exq::db::Migrations::add({
        QStringLiteral("20261216_1230_registries_tipos_inclusao"),
        QStringLiteral("INSERT INTO FunTipoInclusao (idTipoInclusao, nmTipoInclusao) SELECT 1, 'ELOGIO' "
                       "WHERE NOT EXISTS (SELECT 1 FROM FunTipoInclusao WHERE idTipoInclusao = 1);"
                       "INSERT INTO FunTipoInclusao (idTipoInclusao, nmTipoInclusao) SELECT 2, 'RECLAMAÇÃO' "
                       "WHERE NOT EXISTS (SELECT 1 FROM FunTipoInclusao WHERE idTipoInclusao = 2)"),
        // Numbers given by hand leave the identity behind; the next new type comes after them.
        QStringLiteral("SELECT setval(pg_get_serial_sequence('funtipoinclusao', 'idtipoinclusao'), "
                       "(SELECT MAX(idTipoInclusao) FROM FunTipoInclusao))"),
    });
    return true;
}();

} // namespace
} // namespace exq::registries
