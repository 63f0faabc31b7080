// Persons: every person is a row of tbgPessoa; a natural person has its detail in
// tbgPessoaFisica, a company in tbgPessoaJuridica. The views every subsystem reads persons
// through, the indexed name search, and the procedures of the two person registries.
#include "registries/Public.h"
#include "registries/Referencias.h"

#include "platform/db/FoldedSearch.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QStringList>

namespace {

using exq::db::ProcedureCall;

QVariant entrada(ProcedureCall& call, const QString& nome)
{
    return call.in(QLatin1Char('@') + nome, QVariant());
}

// A text parameter as stored: Null for Null or an empty text.
QVariant texto(ProcedureCall& call, const QString& nome)
{
    const QVariant valor = entrada(call, nome);
    if (exq::db::isNull(valor) || valor.toString().isEmpty())
        return {};
    return valor.toString();
}

// A key of a list: Null for Null or 0 and below.
QVariant chave(ProcedureCall& call, const QString& nome)
{
    const QVariant valor = entrada(call, nome);
    if (exq::db::isNull(valor) || valor.toLongLong() <= 0)
        return {};
    return valor.toLongLong();
}

QVariant data(ProcedureCall& call, const QString& nome)
{
    const QVariant valor = entrada(call, nome);
    if (exq::db::isNull(valor))
        return {};
    const QDate dia = exq::db::asDate(valor);
    return dia.isValid() ? QVariant(dia) : QVariant();
}

int idPessoa(ProcedureCall& call)
{
    const QVariant valor = entrada(call, QStringLiteral("idPessoa"));
    return exq::db::isNull(valor) ? 0 : valor.toInt();
}

// The person exists and is of the kind asked (1 natural, 0 legal).
bool existe(ProcedureCall& call, int id, int flPessoaFisica)
{
    return id > 0 && call.scalar(QStringLiteral("SELECT COUNT(*) FROM tbgPessoa WHERE idPessoa = :id "
                                                "AND flPessoaFisica = :fl"),
                                 {{QStringLiteral(":id"), id}, {QStringLiteral(":fl"), flPessoaFisica}})
                             .toInt() > 0;
}

bool referenciada(ProcedureCall& call, int id)
{
    return exq::registries::ReferenciaEmUso(call, QStringLiteral("tbgPessoa"), id);
}

// What tbgPessoa keeps of either kind of person.
exq::db::SqlParams dadosDaPessoa(ProcedureCall& call)
{
    return {{QStringLiteral(":nm"), entrada(call, QStringLiteral("nmPessoa")).toString().trimmed()},
            {QStringLiteral(":tel"), texto(call, QStringLiteral("cdTelefones"))},
            {QStringLiteral(":sms"), texto(call, QStringLiteral("cdFoneSMS"))},
            {QStringLiteral(":email"), texto(call, QStringLiteral("dsEmail"))}};
}

bool nomeInformado(ProcedureCall& call)
{
    return !entrada(call, QStringLiteral("nmPessoa")).toString().trimmed().isEmpty();
}

int inserePessoa(ProcedureCall& call, int flPessoaFisica)
{
    exq::db::SqlParams params = dadosDaPessoa(call);
    params.add(QStringLiteral(":fl"), flPessoaFisica);
    return call
        .scalar(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica, cdTelefones, cdFoneSMS, dsEmail) "
                               "VALUES (:nm, :fl, :tel, :sms, :email) RETURNING idPessoa"),
                params)
        .toInt();
}

void alteraPessoa(ProcedureCall& call, int id)
{
    exq::db::SqlParams params = dadosDaPessoa(call);
    params.add(QStringLiteral(":id"), id);
    call.exec(QStringLiteral("UPDATE tbgPessoa SET nmPessoa = :nm, cdTelefones = :tel, cdFoneSMS = :sms, "
                             "dsEmail = :email WHERE idPessoa = :id"),
              params);
}

// --- natural persons ---

const QStringList& colunasFisica()
{
    static const QStringList colunas = {QStringLiteral("cdCPF"),
                                        QStringLiteral("cdRG"),
                                        QStringLiteral("dtNascimento"),
                                        QStringLiteral("dtFalecimento"),
                                        QStringLiteral("idEstadoCivil"),
                                        QStringLiteral("idProfissao"),
                                        QStringLiteral("idReligiao"),
                                        QStringLiteral("idCidadeNascimento"),
                                        QStringLiteral("idTipoAposentadoria"),
                                        QStringLiteral("dsApelido"),
                                        QStringLiteral("dsNomeSocial"),
                                        QStringLiteral("idGenero")};
    return colunas;
}

exq::db::SqlParams dadosDaFisica(ProcedureCall& call, int id)
{
    exq::db::SqlParams params;
    params.add(QStringLiteral(":idPessoa"), id);
    for (const QString& coluna : colunasFisica()) {
        QVariant valor;
        if (coluna.startsWith(QLatin1String("id")))
            valor = chave(call, coluna);
        else if (coluna.startsWith(QLatin1String("dt")))
            valor = data(call, coluna);
        else
            valor = texto(call, coluna);
        params.add(QLatin1Char(':') + coluna, valor);
    }
    return params;
}

// A CPF, when given, is its eleven digits; anything else is refused.
bool cpfAceito(ProcedureCall& call)
{
    const QVariant cpf = texto(call, QStringLiteral("cdCPF"));
    static const QRegularExpression onzeDigitos(QStringLiteral("^[0-9]{11}$"));
    return exq::db::isNull(cpf) || onzeDigitos.match(cpf.toString()).hasMatch();
}

bool generoAceito(ProcedureCall& call)
{
    const QVariant genero = chave(call, QStringLiteral("idGenero"));
    return !exq::db::isNull(genero) && call.scalar(QStringLiteral("SELECT COUNT(*) FROM tbgGenero WHERE idGenero = :g"),
                                                   {{QStringLiteral(":g"), genero}})
                                               .toInt() > 0;
}

void gravaFisica(ProcedureCall& call, int id)
{
    QStringList marcadores;
    QStringList atribuicoes;
    for (const QString& coluna : colunasFisica()) {
        marcadores << QLatin1Char(':') + coluna;
        atribuicoes << coluna + QStringLiteral(" = :") + coluna;
    }
    const exq::db::SqlParams params = dadosDaFisica(call, id);
    // A person recorded before its detail existed gets it now.
    if (call.exec(QStringLiteral("UPDATE tbgPessoaFisica SET %1 WHERE idPessoa = :idPessoa")
                      .arg(atribuicoes.join(QStringLiteral(", "))),
                  params) == 0)
        call.exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa, %1) VALUES (:idPessoa, %2)")
                      .arg(colunasFisica().join(QStringLiteral(", ")), marcadores.join(QStringLiteral(", "))),
                  params);
}

void insereFisica(ProcedureCall& call)
{
    if (!nomeInformado(call) || !cpfAceito(call) || !generoAceito(call)) {
        call.setRetorno(-1);
        return;
    }
    const int id = inserePessoa(call, 1);
    gravaFisica(call, id);
    call.out(QStringLiteral("idPessoa"), id);
    call.setRetorno(1);
}

void alteraFisica(ProcedureCall& call)
{
    const int id = idPessoa(call);
    if (!existe(call, id, 1) || !nomeInformado(call) || !cpfAceito(call) || !generoAceito(call)) {
        call.setRetorno(-1);
        return;
    }
    alteraPessoa(call, id);
    gravaFisica(call, id);
    call.setRetorno(1);
}

void excluiFisica(ProcedureCall& call)
{
    const int id = idPessoa(call);
    if (!existe(call, id, 1) || referenciada(call, id)) {
        call.setRetorno(-1);
        return;
    }
    // The person's last wishes go with the person: nobody else's record holds them.
    call.exec(QStringLiteral("DELETE FROM tbgUltimoDesejo WHERE idPessoa = :id"), {{QStringLiteral(":id"), id}});
    call.exec(QStringLiteral("DELETE FROM tbgPessoaFisica WHERE idPessoa = :id"), {{QStringLiteral(":id"), id}});
    call.exec(QStringLiteral("DELETE FROM tbgPessoa WHERE idPessoa = :id"), {{QStringLiteral(":id"), id}});
    call.setRetorno(1);
}

// --- legal persons ---

exq::db::SqlParams dadosDaJuridica(ProcedureCall& call, int id)
{
    return {{QStringLiteral(":id"), id},
            {QStringLiteral(":cnpj"), texto(call, QStringLiteral("cdCNPJ"))},
            {QStringLiteral(":razao"), texto(call, QStringLiteral("nmRazaoSocial"))},
            {QStringLiteral(":senha"), texto(call, QStringLiteral("dsSenha"))},
            {QStringLiteral(":emailResp"), texto(call, QStringLiteral("dsEmailResponsavel"))}};
}

// A company recorded before its detail existed gets it now.
void gravaJuridica(ProcedureCall& call, int id)
{
    const exq::db::SqlParams params = dadosDaJuridica(call, id);
    if (call.exec(QStringLiteral("UPDATE tbgPessoaJuridica SET cdCNPJ = :cnpj, nmRazaoSocial = :razao, "
                                 "dsSenha = :senha, dsEmailResponsavel = :emailResp WHERE idPessoa = :id"),
                  params) == 0)
        call.exec(QStringLiteral("INSERT INTO tbgPessoaJuridica (idPessoa, cdCNPJ, nmRazaoSocial, dsSenha, "
                                 "dsEmailResponsavel) VALUES (:id, :cnpj, :razao, :senha, :emailResp)"),
                  params);
}

void insereJuridica(ProcedureCall& call)
{
    if (!nomeInformado(call)) {
        call.setRetorno(-1);
        return;
    }
    const int id = inserePessoa(call, 0);
    gravaJuridica(call, id);
    call.out(QStringLiteral("idPessoa"), id);
    call.setRetorno(1);
}

void alteraJuridica(ProcedureCall& call)
{
    const int id = idPessoa(call);
    if (!existe(call, id, 0) || !nomeInformado(call)) {
        call.setRetorno(-1);
        return;
    }
    alteraPessoa(call, id);
    gravaJuridica(call, id);
    call.setRetorno(1);
}

void excluiJuridica(ProcedureCall& call)
{
    const int id = idPessoa(call);
    if (!existe(call, id, 0) || referenciada(call, id)) {
        call.setRetorno(-1);
        return;
    }
    call.exec(QStringLiteral("DELETE FROM tbgPessoaJuridica WHERE idPessoa = :id"), {{QStringLiteral(":id"), id}});
    call.exec(QStringLiteral("DELETE FROM tbgPessoa WHERE idPessoa = :id"), {{QStringLiteral(":id"), id}});
    call.setRetorno(1);
}

// --- the trade name beside the company (tbgPessoaJuridica.nmFantasia) ---

// A person's trade name as its company row keeps it: the name of a legal person, Null otherwise.
QString fantasiaDe(const QString& pessoa)
{
    return QStringLiteral("CASE WHEN %1.flPessoaFisica = 0 THEN %1.nmPessoa END").arg(pessoa);
}

// The column, filled from the persons, and the list's index: in the list's order, with the
// folded company name the search compares (PostgreSQL keeps it beside the key, SQLite as a last
// column), so that the walk reads the index alone.
QString fantasiaColuna(const QString& indice)
{
    return QStringLiteral("ALTER TABLE tbgPessoaJuridica ADD COLUMN nmFantasia VARCHAR(60);"
                          "UPDATE tbgPessoaJuridica SET nmFantasia = (SELECT %1 FROM tbgPessoa P "
                          "WHERE P.idPessoa = tbgPessoaJuridica.idPessoa);"
                          "CREATE INDEX ixTbgPessoaJuridica_Fantasia ON tbgPessoaJuridica %2;")
        .arg(fantasiaDe(QStringLiteral("P")), indice);
}

// A company row takes its person's name when written (its person exists: the foreign key); a
// person's new name or kind reaches its company row.
QString fantasiaPostgres()
{
    return fantasiaColuna(QStringLiteral("(nmFantasia, idPessoa) INCLUDE (nmRazaoSocialDobrada)")) +
           QStringLiteral("CREATE OR REPLACE FUNCTION fnFantasia_tbgPessoaJuridica() RETURNS trigger LANGUAGE plpgsql "
                          "AS $$ BEGIN NEW.nmFantasia := (SELECT %1 FROM tbgPessoa P WHERE P.idPessoa = "
                          "NEW.idPessoa); RETURN NEW; END $$;"
                          "CREATE TRIGGER trTbgPessoaJuridica_fantasia BEFORE INSERT OR UPDATE OF idPessoa ON "
                          "tbgPessoaJuridica FOR EACH ROW EXECUTE FUNCTION "
                          "fnFantasia_tbgPessoaJuridica();"
                          "CREATE OR REPLACE FUNCTION fnFantasia_tbgPessoa() RETURNS trigger LANGUAGE plpgsql AS $$ "
                          "BEGIN UPDATE tbgPessoaJuridica SET nmFantasia = %2 WHERE idPessoa = NEW.idPessoa; "
                          "RETURN NULL; END $$;"
                          "CREATE TRIGGER trTbgPessoa_fantasia AFTER UPDATE OF nmPessoa, flPessoaFisica ON tbgPessoa "
                          "FOR EACH ROW WHEN (OLD.nmPessoa IS DISTINCT FROM NEW.nmPessoa OR OLD.flPessoaFisica IS "
                          "DISTINCT FROM NEW.flPessoaFisica) EXECUTE FUNCTION fnFantasia_tbgPessoa();")
               .arg(fantasiaDe(QStringLiteral("P")), fantasiaDe(QStringLiteral("NEW")));
}

QString fantasiaSqlite()
{
    const QString daPessoa =
        QStringLiteral("UPDATE tbgPessoaJuridica SET nmFantasia = (SELECT %1 FROM tbgPessoa P WHERE P.idPessoa = "
                       "new.idPessoa) WHERE idPessoa = new.idPessoa;")
            .arg(fantasiaDe(QStringLiteral("P")));
    return fantasiaColuna(QStringLiteral("(nmFantasia, idPessoa, nmRazaoSocialDobrada)")) +
           QStringLiteral(
               "CREATE TRIGGER trTbgPessoaJuridica_fantasia_ins AFTER INSERT ON tbgPessoaJuridica "
               "BEGIN %1 END;"
               "CREATE TRIGGER trTbgPessoaJuridica_fantasia_upd AFTER UPDATE OF idPessoa ON tbgPessoaJuridica "
               "BEGIN %1 END;"
               "CREATE TRIGGER trTbgPessoa_fantasia AFTER UPDATE OF nmPessoa, flPessoaFisica ON tbgPessoa "
               "WHEN old.nmPessoa IS NOT new.nmPessoa OR old.flPessoaFisica IS NOT new.flPessoaFisica "
               "BEGIN UPDATE tbgPessoaJuridica SET nmFantasia = %2 WHERE idPessoa = new.idPessoa; END;")
               .arg(daPessoa, fantasiaDe(QStringLiteral("new")));
}

const bool registeredPessoas = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261212_1848_registries_pessoas"),
        // The person table's own columns are the kernel's (core/schema/GeneralSchema.cpp).
        QStringLiteral("CREATE TABLE tbgGenero (idGenero SMALLINT PRIMARY KEY, dsGenero VARCHAR(30) NOT NULL);"
                       "INSERT INTO tbgGenero (idGenero, dsGenero) VALUES (1, 'Masculino');"
                       "INSERT INTO tbgGenero (idGenero, dsGenero) VALUES (2, 'Feminino');"
                       "CREATE TABLE tbgPessoaJuridica ("
                       " idPessoa INTEGER PRIMARY KEY REFERENCES tbgPessoa (idPessoa),"
                       " cdCNPJ VARCHAR(14),"
                       " nmRazaoSocial VARCHAR(70),"
                       " dsSenha VARCHAR(100),"
                       " dsEmailResponsavel VARCHAR(70));"
                       "CREATE INDEX ixTbgPessoaJuridica_CNPJ ON tbgPessoaJuridica (cdCNPJ)"),

    });
    // The name search of the person lists.
    exq::db::FoldedSearch::declare(
        QStringLiteral("20261212_1849_registries_pessoa_nome"),
        {{QStringLiteral("tbgPessoa"), QStringLiteral("idPessoa"), QStringLiteral("nmPessoa")}});
    // The folded name kept beside the name: a common name filters hundreds of thousands of rows,
    // and reading the folded text costs a fraction of folding it again.
    exq::db::FoldedSearch::store(QStringLiteral("20261213_0700_registries_pessoa_nome_dobrado"),
                                 QStringLiteral("tbgPessoa"), QStringLiteral("nmPessoa"),
                                 QStringLiteral("nmPessoaDobrado"));
    // The legal persons' search by company name, the same way.
    exq::db::FoldedSearch::declare(
        QStringLiteral("20261213_1200_registries_razao_social"),
        {{QStringLiteral("tbgPessoaJuridica"), QStringLiteral("idPessoa"), QStringLiteral("nmRazaoSocial")}});
    exq::db::FoldedSearch::store(QStringLiteral("20261213_1201_registries_razao_social_dobrada"),
                                 QStringLiteral("tbgPessoaJuridica"), QStringLiteral("nmRazaoSocial"),
                                 QStringLiteral("nmRazaoSocialDobrada"));
    // Names searched by a letter or two are found through the characters they hold.
    exq::db::FoldedSearch::indexCharacters(
        QStringLiteral("20261215_2300_registries_pessoa_nome_letras"),
        {{QStringLiteral("tbgPessoa"), QStringLiteral("idPessoa"), QStringLiteral("nmPessoa")},
         {QStringLiteral("tbgPessoaJuridica"), QStringLiteral("idPessoa"), QStringLiteral("nmRazaoSocial")}});
    // A search that walks orders or sales newest first looks each one's person up by its key and
    // compares the folded name: on PostgreSQL this index answers from its own pages (a page fewer
    // per person than the key's index and the row). SQLite finds the row by its key directly.
    exq::db::Migrations::add({QStringLiteral("20261215_2310_registries_pessoa_nome_por_chave"), QString(),
                              QStringLiteral("CREATE INDEX ixTbgPessoa_ChaveNome ON tbgPessoa (idPessoa)"
                                             " INCLUDE (nmPessoaDobrado)")});
    // PostgreSQL plans a search by name from the folded names' statistics. From the usual hundred
    // names it samples, a common surname's share came out anywhere from one in fifty to one in
    // eight from one ANALYZE to the next, and a low guess had the orders with an agreement of
    // such a name gathered from every order (a first page in 0.3 s) instead of walked newest
    // first (14 ms). A thousand names keep the guess within a tenth.
    exq::db::FoldedSearch::sampleStored(QStringLiteral("20261216_0530_registries_pessoa_nome_estatistica"),
                                        QStringLiteral("tbgPessoa"), QStringLiteral("nmPessoa"), 1000);
    // The legal persons' list walks an index of their own table in trade-name order that holds
    // the folded company name too: a search by company name checks the index's entries as it
    // walks, without reading a row of either table for each company it passes. The trade name
    // lives in tbgPessoa: nmFantasia is its copy, kept by triggers, and Null when the person is
    // not a legal person (flPessoaFisica <> 0), so that "nmFantasia IS NOT NULL" stands for the
    // list's condition on the person's kind.
    exq::db::Migrations::add({QStringLiteral("20261215_0130_registries_pessoa_juridica_fantasia"), QString(),
                              fantasiaPostgres(), fantasiaSqlite()});

    // Every person, natural and legal, with the detail of its kind (Null for the other kind).
    exq::db::Views::add(
        {QString::fromLatin1(exq::registries::kVwPessoa),
         QStringLiteral("SELECT P.idPessoa, P.nmPessoa, P.nmPessoa AS nmPessoaOriginal, P.flPessoaFisica,"
                        " P.cdTelefones, P.cdFoneSMS, P.dsEmail,"
                        " PF.dsNomeSocial, PF.dsApelido, PF.idGenero, PF.flMasculino, PF.dtNascimento,"
                        " PF.dtFalecimento, PF.cdCPF, PF.cdRG, PF.idEstadoCivil, PF.idProfissao,"
                        " PF.idTipoAposentadoria, PF.idCidadeNascimento, PF.idReligiao,"
                        " PJ.nmRazaoSocial, PJ.cdCNPJ, P.nmPessoaDobrado "
                        "FROM tbgPessoa P"
                        " LEFT JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa"
                        " LEFT JOIN tbgPessoaJuridica PJ ON PJ.idPessoa = P.idPessoa")});
    // The names the search by name runs against (the table's name column: its index serves it).
    exq::db::Views::add({QString::fromLatin1(exq::registries::kVwPessoaChar),
                         QStringLiteral("SELECT idPessoa, nmPessoa, nmPessoaDobrado FROM tbgPessoa")});

    // The kernel's and the contracts' columns that name a person: they cannot reach this module.
    for (const auto& [tabela, coluna] :
         {std::pair{"segUsuario", "idPessoa"}, std::pair{"cntDependente", "idPessoa"},
          std::pair{"funOS", "idPessoaSolicitante"}, std::pair{"funOS", "idPessoaFalecida"}})
        exq::registries::RegistraColunaDePessoa(QString::fromLatin1(tabela), QString::fromLatin1(coluna));
    // What a natural person points at in the registries.
    using namespace exq::registries;
    for (const auto& [referida, coluna] :
         {std::pair{kTbgCidade, "idCidadeNascimento"}, std::pair{"TbgEstadoCivil", "idEstadoCivil"},
          std::pair{"TbgProfissao", "idProfissao"}, std::pair{kTbgReligiao, "idReligiao"},
          std::pair{"tbgTipoAposentadoria", "idTipoAposentadoria"}})
        RegistraColunaDeReferencia(QString::fromLatin1(referida), QStringLiteral("tbgPessoaFisica"),
                                   QString::fromLatin1(coluna));

    exq::db::ProcedureRegistry::add({QStringLiteral("SPNItbgPessoaFisica4"), insereFisica, true});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPNUtbgPessoaFisica4"), alteraFisica, true});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPNDtbgPessoaFisica"), excluiFisica, true});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPNItbgPessoaJuridica"), insereJuridica, true});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPNUtbgPessoaJuridica"), alteraJuridica, true});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPNDtbgPessoaJuridica"), excluiJuridica, true});
    return true;
}();

} // namespace

namespace exq::registries {

void RegistraColunaDePessoa(const QString& tabela, const QString& coluna)
{
    RegistraColunaDeReferencia(QStringLiteral("tbgPessoa"), tabela, coluna);
}

} // namespace exq::registries
