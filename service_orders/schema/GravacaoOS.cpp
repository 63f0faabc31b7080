// The save of the order screen: the insert that numbers a new order, the update that keeps its
// number, the deletion, and the small updates the screen runs around a save (the released
// amount of an out-of-area order, the DPVAT note). The deceased's own data (religion,
// profession, marital status, dates, retirement, weight, height) go to the person's record,
// where every screen reads them; the order keeps the death's date with its time.
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "service_orders/Public.h"

#include <QDateTime>

namespace {

using exq::db::ProcedureCall;

// The order's columns both procedures write, each from the parameter of its name.
const char* const kColunasComuns[] = {
    "dtOS",
    "dtFalecimento",
    "dsLocalFalecimento",
    "nnBoletimOcorrencia",
    "idCausaMorte",
    "idMedico",
    "nmMembroCorpo",
    "qtKmTraslado",
    "dsNotaFiscal",
    "dtSepultamento",
    "dsLocalVelorio",
    "idCemiterio",
    "idLogradouroSolicitante",
    "idLogradouroVelorio",
    "idLogradouroVelorio2",
    "nnEnderecoSolicitante",
    "dsComplementoEndereco",
    "nnEnderecoVelorio",
    "dsComplementoVelorio",
    "nnEndVelorio2",
    "dsComplementoVelorio2",
    "dsComentario",
    "dsOBS",
    "vlCredito",
    "vlDesconto",
    "idUsuarioDesconto",
    "vlCreditoTaxaDoExequorio",
    "idContrato",
    "idPessoaFalecida",
    "idPessoaAvalista",
    "idPessoaSolicitante",
    "idMaeSolicitante",
    "idParentescoSolicitante",
    "idParentescoContato1",
    "idParentescoContato2",
    "nmContato1",
    "nmContato2",
    "cdTelefoneContato1",
    "cdTelefoneContato2",
    "idTipoOS",
    "idTipoFalecido",
    "idStatusOS",
    "flOSDeMembro",
    "idFilialTraslado",
    "idFilialCortejo",
    "qtKmCortejo",
    "idFilialTanatopraxia",
    "flCortejoCarretinha",
    "flCortejoViatura",
    "dsJustificativa",
    "idCidadeCorpo",
    "idEstadoCorpo",
    "idIntermediador",
    "flOsForaAtuacao",
    "flTitularFalecido",
    "cdCPFSolicitante",
    "cdRGSolicitante",
    "cdTelefoneSolicitante",
    "cdFoneSMS",
    "flAnexoCertidao",
    "flAtendimentoPorTelefone",
    "flOSTerceirizada",
    "flComTrasladoAereo",
};

// Only a new order writes these: where it was registered and by whom, the ceremony (stored by
// its own save later) and the claim flag.
const char* const kColunasDaInclusao[] = {
    "idFilialDestino",
    "idFilialCadastro",
    "idUsuarioCadastro",
    "dtCerimonial",
    "idReligiaoCerimonial",
    "nmCelebranteCerimonial",
    "nmSolicitanteCerimonial",
    "cdTelSolicitaCerimonial",
    "nmCantorCerimonial",
    "nmViolinoCerimonial",
    "dsCerimonial",
    "flOSSinistro",
};

// Flags that the table keeps as 0 rather than Null.
bool flagObrigatoria(const QString& coluna)
{
    for (const char* f :
         {"flOSDeMembro", "flCortejoCarretinha", "flCortejoViatura", "flOSSinistro", "flOSTerceirizada"})
        if (coluna == QLatin1String(f))
            return true;
    return false;
}

QVariant valor(ProcedureCall& c, const QString& coluna)
{
    const QVariant v = c.in(QLatin1Char('@') + coluna, QVariant());
    if (flagObrigatoria(coluna) && exq::db::isNull(v))
        return 0;
    return v;
}

// The order's type and people must exist: an order naming none of them is refused. The three
// are looked up in one statement (a save from a distant desk pays each one's round trip).
bool referenciasExistem(ProcedureCall& c)
{
    const QVariant tipo = c.in(QStringLiteral("@idTipoOS"));
    const QVariant solicitante = c.in(QStringLiteral("@idPessoaSolicitante"));
    const QVariant falecida = c.in(QStringLiteral("@idPessoaFalecida"));
    if (exq::db::isNull(tipo) || exq::db::isNull(solicitante) || exq::db::isNull(falecida))
        return false;
    return c.scalar(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM funTipoOS WHERE idTipoOS = :tipo) "
                                   "AND EXISTS (SELECT 1 FROM tbgPessoa WHERE idPessoa = :solicitante) "
                                   "AND EXISTS (SELECT 1 FROM tbgPessoa WHERE idPessoa = :falecida) "
                                   "THEN 1 ELSE 0 END"),
                    {{QStringLiteral(":tipo"), tipo},
                     {QStringLiteral(":solicitante"), solicitante},
                     {QStringLiteral(":falecida"), falecida}})
               .toInt() == 1;
}

// The deceased's data on the person's record; an order of a body part leaves the person alone.
void gravaFalecido(ProcedureCall& c)
{
    if (c.in(QStringLiteral("@flOSDeMembro"), false).toBool())
        return;
    const QDateTime falecimento = exq::db::asDateTime(c.in(QStringLiteral("@dtFalecimento"), QVariant()));
    c.exec(QStringLiteral("UPDATE tbgPessoaFisica SET idReligiao = :rel, idProfissao = :prof, idEstadoCivil = :ec, "
                          "dtFalecimento = :fal, dtNascimento = :nasc, idTipoAposentadoria = :apos, nnPeso = :peso, "
                          "nnAltura = :alt WHERE idPessoa = :p"),
           {{":rel", c.in(QStringLiteral("@idReligiao"), QVariant())},
            {":prof", c.in(QStringLiteral("@idProfissao"), QVariant())},
            {":ec", c.in(QStringLiteral("@idEstadoCivil"), QVariant())},
            {":fal", falecimento.isValid() ? QVariant(falecimento.date()) : QVariant()},
            {":nasc", c.in(QStringLiteral("@dtNascimentoFalecido"), QVariant())},
            {":apos", c.in(QStringLiteral("@idTipoAposentadoria"), QVariant())},
            {":peso", c.in(QStringLiteral("@nnPeso"), QVariant())},
            {":alt", c.in(QStringLiteral("@nnAltura"), QVariant())},
            {":p", c.in(QStringLiteral("@idPessoaFalecida"))}});
}

// The next order number. The counter's row is locked by its update until the saving
// transaction ends, so two saves at once never draw the same number; numbers given before the
// counter existed are passed over.
QVariant proximoNumero(ProcedureCall& c)
{
    return c.scalar(QStringLiteral("UPDATE funNumeracaoOS SET nnUltimoCdOS = CASE WHEN nnUltimoCdOS >= "
                                   "COALESCE((SELECT MAX(cdOS) FROM funOS), 0) THEN nnUltimoCdOS ELSE "
                                   "COALESCE((SELECT MAX(cdOS) FROM funOS), 0) END + 1 "
                                   "WHERE idNumeracao = 1 RETURNING nnUltimoCdOS"));
}

void spiOS(ProcedureCall& c)
{
    if (!referenciasExistem(c)) {
        c.setRetorno(-1);
        return;
    }
    const QVariant numero = proximoNumero(c);
    QStringList colunas{QStringLiteral("cdOS")};
    QStringList marcas{QStringLiteral(":cdOS")};
    exq::db::SqlParams params{{":cdOS", numero}};
    const auto junta = [&](const char* nome) {
        const QString coluna = QString::fromLatin1(nome);
        colunas << coluna;
        marcas << QLatin1Char(':') + coluna;
        params.add(QLatin1Char(':') + coluna, valor(c, coluna));
    };
    for (const char* nome : kColunasComuns)
        junta(nome);
    for (const char* nome : kColunasDaInclusao)
        junta(nome);
    const QVariant id = c.scalar(QStringLiteral("INSERT INTO funOS (%1) VALUES (%2) RETURNING idOS")
                                     .arg(colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                                 params);
    if (exq::db::isNull(id)) {
        c.setRetorno(-1);
        return;
    }
    gravaFalecido(c);
    c.out(QStringLiteral("@idOS"), id);
    c.out(QStringLiteral("@cdOS"), numero);
    c.setRetorno(1);
}

// The order keeps its number: @cdOS is not written.
void spuOS(ProcedureCall& c)
{
    if (!referenciasExistem(c)) {
        c.setRetorno(-1);
        return;
    }
    QStringList atribuicoes;
    exq::db::SqlParams params{{":idOS", c.in(QStringLiteral("@idOS"))}};
    for (const char* nome : kColunasComuns) {
        const QString coluna = QString::fromLatin1(nome);
        atribuicoes << coluna + QStringLiteral(" = :") + coluna;
        params.add(QLatin1Char(':') + coluna, valor(c, coluna));
    }
    const int linhas = c.exec(
        QStringLiteral("UPDATE funOS SET %1 WHERE idOS = :idOS").arg(atribuicoes.join(QStringLiteral(", "))), params);
    if (linhas != 1) {
        c.setRetorno(-1);
        return;
    }
    gravaFalecido(c);
    c.setRetorno(1);
}

// An order with nothing hanging on it; one that has lines, instalments or history is refused.
void spdOS(ProcedureCall& c)
{
    const QVariant id = c.in(QStringLiteral("@idOS"));
    for (const char* tabela : {"funHistoricoOS", "funComponenteOS", "funFaturaOS", "funObservacaoOS",
                               "funObsDetalhamento", "funItemAuxiliarOS", "funInformacaoExtra"}) {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE idOS = :id").arg(QLatin1String(tabela));
        if (c.scalar(sql, {{":id", id}}).toInt() > 0) {
            c.setRetorno(-1);
            return;
        }
    }
    c.setRetorno(c.exec(QStringLiteral("DELETE FROM funOS WHERE idOS = :id"), {{":id", id}}) == 1 ? 1 : -1);
}

// The amount released to an out-of-area order.
void spuValorLiberado(ProcedureCall& c)
{
    const int linhas = c.exec(QStringLiteral("UPDATE funOS SET vlLiberadoOS = :v WHERE idOS = :id"),
                              {{":v", c.in(QStringLiteral("@Valor"))}, {":id", c.in(QStringLiteral("@idOS"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// The note of an order paid by the DPVAT insurance.
void spuDPVAT(ProcedureCall& c)
{
    const int linhas = c.exec(QStringLiteral("UPDATE funOS SET dsObsDPVAT = :ds WHERE idOS = :id"),
                              {{":ds", c.in(QStringLiteral("@dsObsDPVAT"))}, {":id", c.in(QStringLiteral("@idOs"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

const bool registeredGravacaoOS = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1110_service_orders_gravacao"),
        QStringLiteral("ALTER TABLE funOS ADD COLUMN dtFalecimento {{DATETIME}};"
                       // The last order number given; one row.
                       "CREATE TABLE funNumeracaoOS ("
                       " idNumeracao INTEGER PRIMARY KEY,"
                       " nnUltimoCdOS INTEGER NOT NULL);"
                       "INSERT INTO funNumeracaoOS (idNumeracao, nnUltimoCdOS) "
                       "SELECT 1, COALESCE(MAX(cdOS), 0) FROM funOS"),
    });
    using exq::db::ProcedureRegistry;
    ProcedureRegistry::add({QStringLiteral("SPIfunOS"), spiOS, true});
    ProcedureRegistry::add({QStringLiteral("SPUfunOS2"), spuOS, true});
    ProcedureRegistry::add({QStringLiteral("SPDfunOS2"), spdOS});
    ProcedureRegistry::add({QStringLiteral("SPUfunOS_vlLiberadoOS"), spuValorLiberado});
    ProcedureRegistry::add({QStringLiteral("SPUfunOs_DPVAT"), spuDPVAT});
    return true;
}();

} // namespace
