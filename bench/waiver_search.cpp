// The contract search and the waiver list over 1,000,000 persons, 300,000 contracts (each with
// a holder and two dependants) and 200,000 waivers, on SQLite and (when EXQ_TEST_PG names a
// server, as scripts/bench.sh sets it) on PostgreSQL:
//   (a) "Localizar Contrato" by each kind, holders only and with dependants, through the
//       dialog (its query, its model and its grid columns);
//   (b) the waiver list as the screen opens it (the first 30; its floor a bare Qt dialog with
//       the same widgets showing the same rows), the list refreshed on the open screen (its
//       floor the list's own statement run bare; the screen's own part of opening is printed
//       apart), and a "contains" search of the list through the screen's search bar;
// each beside its floor: the indexed query written by hand for the same rows and the columns the
// grid shows, straight on the tables, run by the bare Qt driver (its rows are checked against
// the screen's); for a contract search, the dialog's own statement run bare when that is the
// faster of the two. Goal: each within 1.2x its floor and well under 100 ms. On PostgreSQL it
// prints the plan of each of ours.
#include "bench/BenchSupport.h"
#include "bench/GeradorOS.h"
#include "contracts/Public.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Fold.h"
#include "platform/db/Schema.h"
#include "supervision/screens/dispensa/ufrmCadDispensa.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cstdio>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kRepeats = 5;
const int kDispensas = bench::escalado(200000);
constexpr int kMotivos = 40;
constexpr int kUsuarios = 20;
constexpr int kPrimeiroLogradouro = 5000000;
constexpr int kPrimeiraDispensa = 5000000;
constexpr int kPP = bench::GeradorOS::kPrimeiraPessoa;
constexpr int kPC = bench::GeradorOS::kPrimeiroContrato;

// Holders, dependants, residence, documents, reasons, users and waivers beside the orders'
// persons and contracts.
void preenche(Connection& c, const bench::TamanhoOS& t)
{
    const bool pg = c.engine() == Engine::Postgres;
    Transaction tx(c);
    const int estado = c.scalar(QStringLiteral("INSERT INTO tbgEstado (sgEstado, nmEstado, idRegiao) SELECT 'SP', "
                                               "'São Paulo', MIN(idRegiao) FROM tbgRegiao RETURNING idEstado"))
                           .toInt();
    const int cidade = c.scalar(QStringLiteral("INSERT INTO tbgCidade (nmCidade, idEstado) VALUES ('São Paulo', :e) "
                                               "RETURNING idCidade"),
                                {{":e", estado}})
                           .toInt();
    const int bairro = c.scalar(QStringLiteral("INSERT INTO tbgBairro (nmBairro, idCidade) VALUES ('Centro', :c) "
                                               "RETURNING idBairro"),
                                {{":c", cidade}})
                           .toInt();
    c.exec(QStringLiteral("INSERT INTO tbgLogradouro (idLogradouro, nmLogradouro, idBairro) SELECT %1 + N.i, "
                          "'RUA ' || CAST(N.i AS TEXT), :b FROM (%2) N")
               .arg(kPrimeiroLogradouro)
               .arg(bench::numbers(c, 100)),
           {{":b", bairro}});
    // Contract i: holder kPP + 3i - 2, dependants the next two persons.
    c.exec(QStringLiteral("UPDATE cntContrato SET idPessoa = %1 + 3 * (idContrato - %2) - 2, "
                          "idLogradouroReside = %3 + 1 + idContrato % 100, nnEnderecoReside = '10', "
                          "idCliente = 900000 + idContrato - %2, dtAdesao = :ad WHERE idContrato > %2")
               .arg(kPP)
               .arg(kPC)
               .arg(kPrimeiroLogradouro),
           {{":ad", QDate(2019, 5, 1)}});
    for (int d = 1; d <= 2; ++d)
        c.exec(QStringLiteral("INSERT INTO cntDependente (idContrato, idPessoa) SELECT idContrato, idPessoa + %1 "
                              "FROM cntContrato WHERE idContrato > %2")
                   .arg(d)
                   .arg(kPC));
    c.exec(pg ? QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = lpad(CAST(idPessoa AS TEXT), 11, '0') "
                               "WHERE idPessoa > %1")
                    .arg(kPP)
              : QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = substr('00000000000' || idPessoa, -11) "
                               "WHERE idPessoa > %1")
                    .arg(kPP));
    c.exec(QStringLiteral("UPDATE tbgPessoaFisica SET dsNomeSocial = 'SOCIAL ' || CAST(idPessoa AS TEXT) "
                          "WHERE idPessoa > %1 AND idPessoa % 100 = 0")
               .arg(kPP));
    // One holder in 300 a company.
    c.exec(pg ? QStringLiteral("INSERT INTO tbgPessoaJuridica (idPessoa, cdCNPJ) SELECT idPessoa, "
                               "lpad(CAST(idPessoa AS TEXT), 14, '0') FROM cntContrato WHERE idContrato > %1 "
                               "AND (idContrato - %1) % 300 = 0")
                    .arg(kPC)
              : QStringLiteral("INSERT INTO tbgPessoaJuridica (idPessoa, cdCNPJ) SELECT idPessoa, "
                               "substr('00000000000000' || idPessoa, -14) FROM cntContrato WHERE idContrato > %1 "
                               "AND (idContrato - %1) % 300 = 0")
                    .arg(kPC));
    c.exec(QStringLiteral("UPDATE tbgPessoa SET flPessoaFisica = 0 WHERE idPessoa IN "
                          "(SELECT idPessoa FROM tbgPessoaJuridica WHERE idPessoa > %1)")
               .arg(kPP));
    c.exec(QStringLiteral("INSERT INTO audMotivo (idMotivo, nmMotivo) SELECT N.i, 'MOTIVO Nº ' || CAST(N.i AS TEXT) "
                          "FROM (%1) N")
               .arg(bench::numbers(c, kMotivos)));
    c.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin) SELECT %1 + N.i, 'usuario' || CAST(N.i AS TEXT) "
                          "FROM (%2) N")
               .arg(kPP)
               .arg(bench::numbers(c, kUsuarios)));
    // One waiver in ten open, each on a contract of its own; the others done or denied.
    const QString dia = pg ? QStringLiteral("(DATE '2020-01-01' + (N.i % 2000))")
                           : QStringLiteral("date('2020-01-01', '+' || (N.i % 2000) || ' days')");
    const QString concluida =
        pg ? QStringLiteral("(TIMESTAMP '2020-02-01 08:00:00' + (N.i % 2000) * INTERVAL '1 day')")
           : QStringLiteral("(datetime('2020-02-01 08:00:00', '+' || (N.i % 2000) || ' days') || '.000')");
    c.exec(QStringLiteral("INSERT INTO audDispensa (idDispensa, idContrato, idStatusDispensa, idMotivo, idUsuario, "
                          "dtDispensa, dtConcluida, dsObservacao) SELECT %1 + N.i, %2 + 1 + N.i % %3, "
                          "CASE WHEN N.i % 10 = 0 THEN 1 WHEN N.i % 10 < 7 THEN 2 ELSE 3 END, 1 + N.i % %4, "
                          "%5 + 1 + N.i % %6, %7, CASE WHEN N.i % 10 = 0 THEN NULL ELSE %8 END, 'pedido' "
                          "FROM (%9) N")
               .arg(kPrimeiraDispensa)
               .arg(kPC)
               .arg(t.contratos)
               .arg(kMotivos)
               .arg(kPP)
               .arg(kUsuarios)
               .arg(dia, concluida, bench::numbers(c, kDispensas)));
    tx.commit();
    if (pg) {
        for (const char* tabela : {"tbgPessoa", "tbgPessoaFisica", "tbgPessoaJuridica", "cntContrato", "cntDependente",
                                   "audDispensa", "audMotivo", "segUsuario", "tbgLogradouro"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
}

void limpa(Connection& c)
{
    Transaction tx(c);
    c.exec(QStringLiteral("DELETE FROM audDispensa WHERE idDispensa > %1").arg(kPrimeiraDispensa));
    c.exec(QStringLiteral("DELETE FROM audMotivo"));
    c.exec(QStringLiteral("DELETE FROM segUsuario WHERE idPessoa > %1").arg(kPP));
    c.exec(QStringLiteral("DELETE FROM cntDependente WHERE idContrato > %1").arg(kPC));
    c.exec(QStringLiteral("DELETE FROM tbgPessoaJuridica WHERE idPessoa > %1").arg(kPP));
    c.exec(QStringLiteral("UPDATE cntContrato SET idLogradouroReside = NULL WHERE idContrato > %1").arg(kPC));
    c.exec(QStringLiteral("DELETE FROM tbgLogradouro WHERE idLogradouro > %1").arg(kPrimeiroLogradouro));
    tx.commit();
}

// The floor of a contract search: the same rows from the tables themselves, each part starting
// from the table its condition is on (S, by that condition's index; `origem` defines C, and D
// in the dependants' part when it starts from the dependant), the overdue count read per
// contract found.
QString pisoDaBusca(const QString& origemTitular, const QString& condicaoTitular, const QString& origemDependente,
                    const QString& condicaoDependente)
{
    const QString colunas = QStringLiteral(
        "SELECT C.idContrato, %1.idPessoa, C.cdContrato, %1.nmPessoa, L.nmLogradouro, CI.nmCidade, ES.sgEstado, "
        "F.nmFilial, (SELECT COUNT(*) FROM cntFatura FT WHERE FT.idContrato = C.idContrato AND FT.dtPago IS NULL "
        "AND FT.flExcluida = 0 AND FT.dtVencimento < :hoje%2) AS QtdVencidas, '%3' AS Tipo, %5.cdCPF, "
        "%1.cdTelefones, C.nnEnderecoReside, C.dsComplementoReside, B.nmBairro, "
        "CASE P.flPessoaFisica WHEN 1 THEN PF.cdCPF ELSE PJ.cdCNPJ END "
        "FROM %4 JOIN tbgPessoa P ON P.idPessoa = C.idPessoa "
        "LEFT JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa "
        "LEFT JOIN tbgPessoaJuridica PJ ON PJ.idPessoa = P.idPessoa "
        "JOIN tbgLogradouro L ON L.idLogradouro = C.idLogradouroReside JOIN tbgBairro B ON B.idBairro = L.idBairro "
        "JOIN tbgCidade CI ON CI.idCidade = B.idCidade JOIN tbgEstado ES ON ES.idEstado = CI.idEstado "
        "JOIN tbgFilial F ON F.idFilial = C.idFilial ");
    QString sql =
        colunas.arg(QStringLiteral("P"), QString(), QStringLiteral("Titular"), origemTitular, QStringLiteral("PF")) +
        QStringLiteral("WHERE ") + condicaoTitular;
    if (!condicaoDependente.isEmpty())
        sql += QStringLiteral(" UNION ") +
               colunas.arg(QStringLiteral("PD"), QStringLiteral("_d"), QStringLiteral("Dependente"), origemDependente,
                           QStringLiteral("PDF")) +
               (origemDependente.contains(QLatin1String("cntDependente D"))
                    ? QString()
                    : QStringLiteral("JOIN cntDependente D ON D.idContrato = C.idContrato ")) +
               QStringLiteral("JOIN tbgPessoa PD ON PD.idPessoa = D.idPessoa "
                              "LEFT JOIN tbgPessoaFisica PDF ON PDF.idPessoa = PD.idPessoa WHERE ") +
               condicaoDependente;
    return sql + QStringLiteral(" ORDER BY 4, 3, 10 DESC LIMIT 1000");
}

void buscasDeContrato(const char* engine, Connection& c)
{
    const QString cpf = QStringLiteral("%1").arg(kPP + 3 * 4321 - 2, 11, 10, QLatin1Char('0'));
    const QString cpfDependente = QStringLiteral("%1").arg(kPP + 3 * 4321 - 1, 11, 10, QLatin1Char('0'));
    const QString cnpj = QStringLiteral("%1").arg(kPP + 3 * 600 - 2, 14, 10, QLatin1Char('0'));
    // The holder of contract 34 (one person in 100 has a social name).
    const QString social = QStringLiteral("SOCIAL %1").arg(kPP + 3 * 34 - 2);
    const QString nome = QStringLiteral("irene guimarães ass");
    struct Busca {
        const char* rotulo;
        int tipo;
        QString texto;
        bool dependentes;
        QString origem, titular, origemDependente, dependente;
        SqlParams params;
    };
    const auto faixa = [&](const QString& coluna, const QString& p) {
        return (c.engine() == Engine::Postgres ? coluna + QStringLiteral(" COLLATE \"C\"") : coluna) +
               QStringLiteral(" >= %1_de AND ").arg(p) +
               (c.engine() == Engine::Postgres ? coluna + QStringLiteral(" COLLATE \"C\"") : coluna) +
               QStringLiteral(" < %1_ate AND %2 LIKE %1 ESCAPE '\\'").arg(p, coluna);
    };
    const auto nomes = [&](const QString& texto, SqlParams& params) {
        const QString dobrado = fold(texto);
        for (const char* sufixo : {"", "_d"}) {
            const QString p = QStringLiteral(":nome") + QLatin1String(sufixo);
            params.add(p + QStringLiteral("_de"), dobrado);
            params.add(p + QStringLiteral("_ate"), dobrado + QString::fromUcs4(U"\U0010FFFF", 1));
            params.add(p, likeStartsWith(dobrado));
        }
    };
    // Where each part starts: from the contract, or from the person S of the condition (the
    // holder, or the dependant).
    const QString doContrato = QStringLiteral("cntContrato C");
    const auto doTitular = [](const char* tabela) {
        return QStringLiteral("%1 S JOIN cntContrato C ON C.idPessoa = S.idPessoa").arg(QLatin1String(tabela));
    };
    const auto doDependente = [](const char* tabela) {
        return QStringLiteral("%1 S JOIN cntDependente D ON D.idPessoa = S.idPessoa "
                              "JOIN cntContrato C ON C.idContrato = D.idContrato")
            .arg(QLatin1String(tabela));
    };
    QList<Busca> buscas;
    const auto exato = [&](const char* rotulo, int tipo, const QString& texto, bool dep, const QString& origem,
                           const QString& t, const QString& origemD, const QString& d, const QVariant& valor) {
        Busca b{rotulo, tipo, texto, dep, origem, t, origemD, dep ? d : QString(), {}};
        b.params.add(QStringLiteral(":v"), valor);
        if (dep)
            b.params.add(QStringLiteral(":v_d"), valor);
        buscas << b;
    };
    for (const bool dep : {false, true}) {
        exato(dep ? "Contrato, with dependants" : "Contrato", TfrmLocalizaContrato::Contrato, QStringLiteral("4321"),
              dep, doContrato, QStringLiteral("C.cdContrato = :v"), doContrato, QStringLiteral("C.cdContrato = :v_d"),
              QStringLiteral("4321"));
        exato(dep ? "CPF, with dependants" : "CPF", TfrmLocalizaContrato::CPF, dep ? cpfDependente : cpf, dep,
              doTitular("tbgPessoaFisica"), QStringLiteral("S.cdCPF = :v"), doDependente("tbgPessoaFisica"),
              QStringLiteral("S.cdCPF = :v_d"), dep ? cpfDependente : cpf);
        // A company's dependants are those of its contracts.
        exato(dep ? "CNPJ, with dependants" : "CNPJ", TfrmLocalizaContrato::CNPJ, cnpj, dep,
              doTitular("tbgPessoaJuridica"), QStringLiteral("S.cdCNPJ = :v"), doTitular("tbgPessoaJuridica"),
              QStringLiteral("S.cdCNPJ = :v_d"), cnpj);
        exato(dep ? "Contrato Antigo, with dependants" : "Contrato Antigo", TfrmLocalizaContrato::ContratoAntigo,
              QStringLiteral("904321"), dep, doContrato, QStringLiteral("C.idCliente = :v"), doContrato,
              QStringLiteral("C.idCliente = :v_d"), 904321);
        Busca n{dep ? "Nome, with dependants" : "Nome",
                TfrmLocalizaContrato::Nome,
                nome,
                dep,
                doTitular("tbgPessoa"),
                faixa(QStringLiteral("S.nmPessoaDobrado"), QStringLiteral(":nome")),
                doDependente("tbgPessoa"),
                dep ? faixa(QStringLiteral("S.nmPessoaDobrado"), QStringLiteral(":nome_d")) : QString(),
                {}};
        nomes(nome, n.params);
        buscas << n;
        Busca s{dep ? "Nome Social, with dependants" : "Nome Social",
                TfrmLocalizaContrato::NomeSocial,
                social,
                dep,
                doTitular("tbgPessoaFisica"),
                faixa(QStringLiteral("fnFold(S.dsNomeSocial)"), QStringLiteral(":nome")),
                doDependente("tbgPessoaFisica"),
                dep ? faixa(QStringLiteral("fnFold(S.dsNomeSocial)"), QStringLiteral(":nome_d")) : QString(),
                {}};
        nomes(social, s.params);
        buscas << s;
    }
    TfrmLocalizaContrato dialogo;
    dialogo.show();
    for (Busca& b : buscas) {
        b.params.add(QStringLiteral(":hoje"), Local->DataServidor().date());
        if (b.dependentes)
            b.params.add(QStringLiteral(":hoje_d"), Local->DataServidor().date());
        dialogo.cmbLocalizaPor->setCurrentIndex(b.tipo);
        (b.dependentes ? dialogo.RdbAssociadosEDependentes : dialogo.RdbSomenteAssociados)->setChecked(true);
        // Every row, as the floor reads them (the grid fetches SQLite's rows as it scrolls).
        const auto nossa = [&] {
            dialogo.edtLocaliza->setText(b.texto);
            dialogo.Localiza();
            while (dialogo.qry->canFetchMore())
                dialogo.qry->fetchMore();
        };
        nossa();
        std::vector<qlonglong> nossas;
        for (int i = 0; i < dialogo.qry->rowCount(); ++i)
            nossas.push_back(dialogo.qry->value(i, QStringLiteral("idContrato")).toLongLong());
        // The floor: the faster of the statement written by hand and the dialog's own statement
        // run bare, whichever reads the same rows.
        const TfrmLocalizaContrato::Busca propria =
            TfrmLocalizaContrato::MontaBusca(c, b.tipo, dialogo.edtLocaliza->Texto().trimmed(), b.dependentes);
        bench::FloorQuery piso = bench::fastestFloor(
            c,
            {{pisoDaBusca(b.origem, b.titular, b.origemDependente, b.dependente), b.params,
              QStringLiteral("the same rows and shown columns from the tables, by the criterion's index")},
             {propria.sql, propria.params, QStringLiteral("the dialog's own statement, run by the bare driver")}},
            [&](const bench::FloorQuery& f) {
                return bench::sameRows(engine, b.rotulo, nossas, bench::floorKeys(c, f.sql, f.params));
            },
            kRepeats);
        piso.what.replace(QStringLiteral("fastest of 2 written by hand"),
                          QStringLiteral("the faster of the hand-written statement and the dialog's own"));
        const auto [ours, floor] = bench::compare(
            nossa, [&] { bench::floorKeys(c, piso.sql, piso.params); }, kRepeats);
        char rotulo[96];
        std::snprintf(rotulo, sizeof rotulo, "%s (%d rows)", b.rotulo, dialogo.qry->rowCount());
        bench::report(engine, rotulo, ours, floor, qPrintable(piso.what));
        if (c.engine() == Engine::Postgres)
            bench::printPlan(c, propria.sql, propria.params);
    }
}

// The waiver screen, its list read again as a search or a save reads it.
class TelaDeDispensas final : public TfrmCadDispensa {
public:
    void Reabre() { ReabreLista(false); }
};

void listaDeDispensas(const char* engine, Connection& c)
{
    // The page's keys first, by the list's index, then the columns the list shows (its date,
    // contract, reason, user, status, city, branch, state and note) for those rows only.
    const QString pisoLista = QStringLiteral(
        "SELECT K.idDispensa, K.dtDispensa, C.cdContrato, M.nmMotivo, U.nmLogin, S.nmStatusDispensa, CI.nmCidade, "
        "F.nmFilial, ES.sgEstado, K.dsObservacao FROM (SELECT D.idDispensa, D.idStatusDispensa, "
        "COALESCE(D.dtConcluida, D.dtDispensa) AS dtLista, D.dtDispensa, D.dsObservacao, D.idContrato, D.idMotivo, "
        "D.idUsuario FROM audDispensa D %1 ORDER BY D.idStatusDispensa, COALESCE(D.dtConcluida, D.dtDispensa) DESC, "
        "D.idDispensa DESC LIMIT %2) K "
        "JOIN cntContrato C ON C.idContrato = K.idContrato LEFT JOIN audMotivo M ON M.idMotivo = K.idMotivo "
        "LEFT JOIN segUsuario U ON U.idPessoa = K.idUsuario "
        "LEFT JOIN audStatusDispensa S ON S.idStatusDispensa = K.idStatusDispensa "
        "LEFT JOIN tbgFilial F ON F.idFilial = C.idFilial "
        "LEFT JOIN tbgLogradouro L ON L.idLogradouro = C.idLogradouroReside "
        "LEFT JOIN tbgBairro B ON B.idBairro = L.idBairro LEFT JOIN tbgCidade CI ON CI.idCidade = B.idCidade "
        "LEFT JOIN tbgEstado ES ON ES.idEstado = CI.idEstado "
        "ORDER BY K.idStatusDispensa, K.dtLista DESC, K.idDispensa DESC");
    {
        TelaDeDispensas tela;
        tela.show();
        const std::vector<qlonglong> nossas = bench::listedKeys(*tela.QRY, QStringLiteral("idDispensa"));
        const QString piso = pisoLista.arg(QString()).arg(TfrmCadDispensa::kLinhasDaLista);
        bench::sameRows(engine, "open the waiver list", nossas, bench::floorKeys(c, piso));
        const double abrir =
            bench::timeOpening<TfrmCadDispensa>(engine, c, piso, {}, "the first 30 by the list's index", kRepeats)
                .first;
        if (c.engine() == Engine::Postgres)
            bench::printPlan(c, tela.QRY->SQL(), tela.QRY->Params());
        // The list refreshed on the open screen (its statement written and run, its rows in the
        // grid), beside its own statement run bare; what opening costs beyond it is the
        // screen's own: building its widgets and pages, showing them and letting them go.
        const double lista = bench::timeRefresh(
                                 engine, c, *tela.QRY, QStringLiteral("idDispensa"), [&] { tela.Reabre(); }, kRepeats)
                                 .first;
        std::printf("%-10s   the first 30 by the list's index, written by hand: %.1f ms\n", engine,
                    bench::best([&] { bench::floorKeys(c, piso); }, kRepeats));
        std::printf("%-10s   the screen's own part of opening: %.1f ms\n", engine, abrir - lista);
    }
    TfrmCadDispensa tela;
    tela.show();
    tela.cmbLocalizaPor->setCurrentIndex(1);
    tela.EdtTextoLocaliza->setText(QStringLiteral("nº 17"));
    tela.BtnLocalizaClick();
    const QString piso =
        pisoLista
            .arg(QStringLiteral("WHERE D.idMotivo IN (SELECT M2.idMotivo FROM audMotivo M2 WHERE fnFold(M2.nmMotivo) "
                                "LIKE :busca ESCAPE '\\')"))
            .arg(TQueryLista::LimiteMaximo);
    const SqlParams params{{":busca", likeContains(fold(QStringLiteral("nº 17")))}};
    bench::sameRows(engine, "search Motivo contains", bench::listedKeys(*tela.QRY, QStringLiteral("idDispensa")),
                    bench::floorKeys(c, piso, params));
    bench::timeSearch(engine, "search Motivo contains", c, tela, QStringLiteral("nº 17"), piso, params,
                      "the reason's keys first, their waivers by the list's index", kRepeats);
    if (c.engine() == Engine::Postgres)
        bench::printPlan(c, tela.QRY->SQL(), tela.QRY->Params());
}

void run(const char* engine, const ConnectionSettings& settings)
{
    DM->ADOConnection1.open(settings);
    upgradeSchema(DM->ADOConnection1);
    Connection& c = DM->ADOConnection1;
    bench::TamanhoOS tamanho;
    tamanho.ordens = 1;
    tamanho.pessoas = bench::escalado(1000000);
    tamanho.contratos = bench::escalado(300000);
    bench::GeradorOS gerador(c, tamanho);
    limpa(c);
    gerador.Limpa();
    gerador.Preenche();
    QElapsedTimer relogio;
    relogio.start();
    preenche(c, tamanho);
    std::printf("%-10s filled holders, dependants, documents and %d waivers: %.1f s\n", engine, kDispensas,
                relogio.nsecsElapsed() / 1e9);
    buscasDeContrato(engine, c);
    listaDeDispensas(engine, c);
    limpa(c);
    gerador.Limpa();
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
