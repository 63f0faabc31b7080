// "Localizar Ordem de Serviço" on both engines: each criterion in both modes over a small world
// with accents, quotes and wildcards in its names; what the dialog shows and when it closes;
// the cap of a broad search, its first page shown before the rest and a search started while
// the list still fills.
#include "service_orders/LocalizaOS.h"
#include "core/frames/ListaEmEtapas.h"
#include "core/frames/QueryLista.h"
#include "core/services/MaskedEdit.h"
#include "core/uClasses.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/Query.h"
#include "service_orders/Public.h"
#include "service_orders/screens/dialogos/ufrmLocalizaOS.h"
#include "tests/service_orders/OSFixture.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMap>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <span>

using exq::service_orders::LocalizaOSPor;
using exq::test::dialogs;

namespace {

class LocalizaOS : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        exq::test::OSRows r(db());
        const int jose = r.pessoa(QStringLiteral("José D'Ávila"));
        cpf(jose, QStringLiteral("52998224725"));
        const int empresa = r.pessoa(QStringLiteral("Funerária 100% Ltda"), false);
        db().exec(QStringLiteral("UPDATE tbgPessoaJuridica SET cdCNPJ = '11222333000181' WHERE idPessoa = :p"),
                  {{":p", empresa}});
        const int pedro = r.pessoa(QStringLiteral("Pedro_Alves"));
        const int maria = r.pessoa(QStringLiteral("MARIA DA CONCEIÇÃO"));
        const int joaquim = r.pessoa(QStringLiteral("Joaquim 50% Souza"));
        const int ana = r.pessoa(QStringLiteral("Ana Conceicao"));
        const int contrato = r.contrato(QStringLiteral("C-001"));
        const auto dia = [](int d) { return QDateTime(QDate(2024, 5, d), QTime(10, 0)); };
        const int os101 =
            r.ordem({.cdOS = 101, .dtOS = dia(1), .idSolicitante = jose, .idFalecido = maria, .idContrato = contrato});
        r.ordem({.cdOS = 102, .dtOS = dia(3), .idSolicitante = empresa, .idFalecido = ana});
        r.ordem({.cdOS = 103, .dtOS = dia(2), .idSolicitante = pedro, .idFalecido = joaquim});
        venda(QStringLiteral("7001"), dia(4), jose, os101);
        venda(QStringLiteral("7002"), dia(5), empresa, 0);
    }

    void cpf(int pessoa, const QString& numero)
    {
        db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = :c WHERE idPessoa = :p"),
                  {{":c", numero}, {":p", pessoa}});
    }
    void venda(const QString& codigo, const QDateTime& quando, int cliente, int os)
    {
        db().exec(QStringLiteral("INSERT INTO funVenda (cdVenda, dtVenda, idPessoa, idOS) VALUES (:c, :d, :p, :o)"),
                  {{":c", codigo}, {":d", quando}, {":p", cliente}, {":o", os > 0 ? QVariant(os) : QVariant()}});
    }

    // The codes found (order numbers, or sale numbers in sale mode), in the list's order. The
    // first page's statement reads the first of them (and the rows read with their keys, when
    // there are some, are its rows), and the rest's the others after it, as it is planned; or,
    // read in one step, the first statement reads them all.
    QStringList busca(bool venda, LocalizaOSPor por, const QString& texto, bool comAcordo = false)
    {
        const auto c = exq::service_orders::MontaLocalizaOS(
            db(), {.venda = venda, .comAcordo = comAcordo, .por = por, .texto = texto});
        if (c.sql.isEmpty())
            return {};
        QSqlRecord ultima;
        const auto codigos = [&](const QString& sql, const exq::db::SqlParams& params,
                                 exq::db::Connection::Plan plano = exq::db::Connection::Plan::ForValues) {
            QStringList r;
            exq::db::Query q(db(), sql, params, plano);
            while (q.next()) {
                r << q.text(venda ? QStringLiteral("cdVenda") : QStringLiteral("cdOS"));
                ultima = q.record();
            }
            return r;
        };
        const QStringList todos = codigos(c.sql, c.params);
        const int pagina = exq::frames::ListaEmEtapas::PrimeiraPagina;
        const auto primeira = c.PrimeiraPagina();
        QStringList emEtapas = codigos(primeira.sql, primeira.params);
        EXPECT_EQ(emEtapas, c.emUmaEtapa ? todos : todos.mid(0, pagina)) << texto;
        // The page's rows read with its keys are the same rows, with the same columns.
        if (c.paginaLida) {
            QStringList lidas;
            const int coluna =
                c.paginaLida->columns.indexOf(venda ? QStringLiteral("cdVenda") : QStringLiteral("cdOS"));
            for (const QVariantList& linha : c.paginaLida->rows)
                lidas << linha.value(coluna).toString();
            EXPECT_EQ(lidas, emEtapas) << texto;
            const QSqlRecord colunas = exq::db::Query(db(), primeira.sql, primeira.params).record();
            EXPECT_EQ(c.paginaLida->columns.count(), colunas.count()) << texto;
            for (int i = 0; i < std::min(colunas.count(), c.paginaLida->columns.count()); ++i)
                EXPECT_EQ(c.paginaLida->columns.fieldName(i), colunas.fieldName(i)) << texto;
        }
        // The statements run while the search was made, each of which runs again as listed: for
        // a code or a document none on SQLite, and on PostgreSQL the first page's own, planned once
        // for every value, which read the page's rows when it found some; on PostgreSQL a name's
        // short walk first, planned once for every text (among the orders with an agreement, its
        // persons, planned for the text).
        for (const auto& rodado : c.rodados)
            EXPECT_NO_THROW(exq::db::Query(db(), rodado.sql, rodado.params, rodado.plano)) << texto;
        const bool nome = por == LocalizaOSPor::NomeSolicitante || por == LocalizaOSPor::NomeFalecido;
        const bool postgres = db().engine() == exq::db::Engine::Postgres;
        if (!nome && !postgres) {
            EXPECT_TRUE(c.rodados.isEmpty()) << texto;
        } else if (!nome) {
            EXPECT_EQ(c.rodados.size(), 1) << texto;
            if (!c.rodados.isEmpty()) {
                EXPECT_EQ(c.rodados.first().sql, primeira.sql) << texto;
                EXPECT_EQ(c.rodados.first().plano, exq::db::Connection::Plan::Generic) << texto;
            }
            EXPECT_EQ(c.paginaLida.has_value(), !emEtapas.isEmpty()) << texto;
        } else if (postgres && comAcordo) {
            // Among the orders with an agreement: a name the sample tells common runs nothing (its
            // statement compares its persons itself, planned for the text, and the grid reads its
            // page); one it tells rare reads its persons, their orders and the page in one
            // statement planned once for every text; one in between counts its persons, planned
            // for the text.
            if (c.rodados.isEmpty())
                EXPECT_FALSE(c.paginaLida.has_value()) << texto;
            else
                EXPECT_EQ(c.rodados.first().plano, c.rodados.first().sql.startsWith(QStringLiteral("WITH "))
                                                       ? exq::db::Connection::Plan::Generic
                                                       : exq::db::Connection::Plan::ForValues)
                    << texto;
        } else if (postgres && !c.rodados.isEmpty())
            EXPECT_EQ(c.rodados.first().plano, exq::db::Connection::Plan::Generic) << texto;
        else
            EXPECT_NE(db().engine(), exq::db::Engine::Postgres) << texto;
        if (!c.emUmaEtapa && emEtapas.size() == pagina) {
            const auto restante = c.Restante(ultima);
            emEtapas << codigos(restante.sql, restante.params, restante.plano);
        }
        EXPECT_EQ(emEtapas, todos) << texto;
        return todos;
    }

    // A search typed into the dialog (sale mode or not, its item of "Localizar por" and its text)
    // and the codes it lists, in the list's order.
    struct Caso {
        bool venda;
        LocalizaOSPor por;
        const char* texto;
        QStringList codigos;
    };
    void confere(std::span<const Caso> casos)
    {
        for (const Caso& c : casos)
            EXPECT_EQ(busca(c.venda, c.por, QString::fromUtf8(c.texto)), c.codigos)
                << (c.venda ? "Venda " : "OS ") << static_cast<int>(c.por) << " [" << c.texto << "]";
    }

    // More orders than the cap, an hour apart, of one deceased; their applicants alternate
    // between two persons.
    void muitasOrdens()
    {
        exq::test::OSRows r(db());
        const int falecido = r.pessoa(QStringLiteral("Silva Repetido"));
        const int solicitantes[] = {r.pessoa(QStringLiteral("Solicitante Par")),
                                    r.pessoa(QStringLiteral("Solicitante Ímpar"))};
        exq::db::Transaction tx(db());
        for (int i = 0; i < exq::service_orders::kLimiteLocalizaOS + 5; ++i)
            r.ordem({.cdOS = 5000 + i,
                     .dtOS = QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(3600LL * i),
                     .idSolicitante = solicitantes[i % 2],
                     .idFalecido = falecido});
        tx.commit();
    }

    // One person fewer than a common name has, "HOMÔNIMO 1", "HOMÔNIMO 2"...: their keys, in order.
    QList<int> quaseComuns()
    {
        db().exec(QStringLiteral("WITH RECURSIVE N (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM N WHERE i < :n) "
                                 "INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) "
                                 "SELECT 'HOMÔNIMO ' || CAST(i AS TEXT), 1 FROM N"),
                  {{":n", exq::service_orders::kNomesComunsLocalizaOS - 1}});
        QList<int> r;
        exq::db::Query q(db(), QStringLiteral("SELECT idPessoa FROM tbgPessoa WHERE nmPessoa LIKE 'HOMÔNIMO %' "
                                              "ORDER BY idPessoa"));
        while (q.next())
            r << static_cast<int>(q.integer(QStringLiteral("idPessoa")));
        return r;
    }

    static void procura(TfrmLocalizaOS& tela, LocalizaOSPor por, const QString& texto)
    {
        tela.cmbLocalizaPor->setCurrentIndex(static_cast<int>(por));
        tela.EdtTextoLocaliza->setTexto(texto);
        tela.Localiza();
    }

    // The order numbers (or sale numbers) the dialog's grid lists, in its order.
    static QStringList listadas(const TfrmLocalizaOS& tela, const QString& codigo = QStringLiteral("cdOS"))
    {
        QStringList r;
        for (int linha = 0; linha < tela.qry->rowCount(); ++linha)
            r << tela.qry->value(linha, codigo).toString();
        return r;
    }

    // As many orders (and sales, with `vendas`) of `pessoa` as the first page's walk reads, all
    // on 2021-01-01 (the key breaks the tie), numbered from 100001: newer than a name's own.
    void maisNovasDeOutro(int pessoa, bool vendas)
    {
        const exq::db::SqlParams valores{{":n", exq::service_orders::kCaminhadaLocalizaOS},
                                         {":dt", QDateTime(QDate(2021, 1, 1), QTime(8, 0))},
                                         {":p", pessoa}};
        const QString numeros =
            QStringLiteral("WITH RECURSIVE N (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM N WHERE i < :n) ");
        db().exec(numeros + QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idStatusOS, idPessoaSolicitante, "
                                           "idPessoaFalecida) SELECT 100000 + i, :dt, 1, :p, :p FROM N"),
                  valores);
        if (vendas)
            db().exec(numeros + QStringLiteral("INSERT INTO funVenda (cdVenda, dtVenda, idPessoa) "
                                               "SELECT 100000 + i, :dt, :p FROM N"),
                      valores);
    }

    // Runs the window thread until the dialog's list holds every row (a few seconds at most).
    static void esperaLista(const TfrmLocalizaOS& tela)
    {
        QElapsedTimer t;
        t.start();
        while (!tela.etapas->Completa() && t.elapsed() < 5000)
            QApplication::processEvents();
        EXPECT_TRUE(tela.etapas->Completa());
    }
};

TEST_P(LocalizaOS, EachCriterionInBothModes)
{
    const Caso casos[] = {
        {false, LocalizaOSPor::CodigoContrato, "C-001", {"101"}},
        {false, LocalizaOSPor::CodigoContrato, " C-001 ", {"101"}},
        {false, LocalizaOSPor::CodigoContrato, "C-001' OR '1'='1", {}},
        {false, LocalizaOSPor::CodigoOSVenda, "102", {"102"}},
        {false, LocalizaOSPor::CodigoOSVenda, "10%", {}},
        {false, LocalizaOSPor::CodigoOSVenda, "102 OR 1=1", {}},
        {false, LocalizaOSPor::CodigoOSVenda, "", {}},
        {false, LocalizaOSPor::CPFSolicitante, "52998224725", {"101"}},
        {false, LocalizaOSPor::CPFSolicitante, "529.982.247-25", {"101"}},
        {false, LocalizaOSPor::CPFSolicitante, "5299822472", {}},
        {false, LocalizaOSPor::CNPJSolicitante, "11222333000181", {"102"}},
        {false, LocalizaOSPor::CNPJSolicitante, "11.222.333/0001-81", {"102"}},
        {false, LocalizaOSPor::CNPJSolicitante, "52998224725", {}},
        // Names: anywhere in the name, without regard to case and accents; quotes and
        // wildcards are plain text.
        {false, LocalizaOSPor::NomeSolicitante, "jose d'avila", {"101"}},
        {false, LocalizaOSPor::NomeSolicitante, "D'ÁV", {"101"}},
        {false, LocalizaOSPor::NomeSolicitante, "100%", {"102"}},
        {false, LocalizaOSPor::NomeSolicitante, "1%0", {}},
        {false, LocalizaOSPor::NomeSolicitante, "o_a", {"103"}},
        {false, LocalizaOSPor::NomeSolicitante, "o_alv", {"103"}},
        {false, LocalizaOSPor::NomeSolicitante, "maria", {}},
        {false, LocalizaOSPor::NomeFalecido, "CONCEICAO", {"102", "101"}},
        {false, LocalizaOSPor::NomeFalecido, "conceição", {"102", "101"}},
        {false, LocalizaOSPor::NomeFalecido, "50%", {"103"}},
        {false, LocalizaOSPor::NomeFalecido, "0%", {"103"}},
        // Texts shorter than a trigram; an empty one lists them all.
        {false, LocalizaOSPor::NomeFalecido, "ão", {"102", "101"}},
        {false, LocalizaOSPor::NomeFalecido, "", {"102", "103", "101"}},
        // The sale mode: no contract code, the sale's number, the client's documents, and both
        // name items search the client.
        {true, LocalizaOSPor::CodigoContrato, "C-001", {}},
        {true, LocalizaOSPor::CodigoOSVenda, "7001", {"7001"}},
        {true, LocalizaOSPor::CodigoOSVenda, "101", {}},
        {true, LocalizaOSPor::CodigoOSVenda, "70%", {}},
        {true, LocalizaOSPor::CPFSolicitante, "529.982.247-25", {"7001"}},
        {true, LocalizaOSPor::CNPJSolicitante, "11222333000181", {"7002"}},
        {true, LocalizaOSPor::NomeSolicitante, "funeraria", {"7002"}},
        {true, LocalizaOSPor::NomeFalecido, "josé", {"7001"}},
        {true, LocalizaOSPor::NomeFalecido, "maria", {}},
        {true, LocalizaOSPor::NomeSolicitante, "ri", {"7002"}},
        {true, LocalizaOSPor::NomeFalecido, "", {"7002", "7001"}},
    };
    confere(casos);
}

// A code is its digits alone (at most eighteen, spaces around them ignored); a CPF or a CNPJ is
// read with or without its mask (spaces, line breaks and tabs, '.', '/', '_', '-') and a CNPJ's
// letters in either case; any other character, or a wrong length, finds nothing.
TEST_P(LocalizaOS, CodesAndDocumentsAreReadWithOrWithoutTheirMasks)
{
    exq::test::OSRows r(db());
    const int alfanumerica = r.pessoa(QStringLiteral("Alfa Numérica"), false);
    db().exec(QStringLiteral("UPDATE tbgPessoaJuridica SET cdCNPJ = '12ABC34501DE35' WHERE idPessoa = :p"),
              {{":p", alfanumerica}});
    r.ordem({.cdOS = 104,
             .dtOS = QDateTime(QDate(2024, 5, 6), QTime(10, 0)),
             .idSolicitante = alfanumerica,
             .idFalecido = alfanumerica});
    const Caso casos[] = {
        {false, LocalizaOSPor::CodigoOSVenda, " 102 ", {"102"}},
        {false, LocalizaOSPor::CodigoOSVenda, "000000000000000102", {"102"}},
        {false, LocalizaOSPor::CodigoOSVenda, "0000000000000000102", {}},
        {false, LocalizaOSPor::CodigoOSVenda, "+102", {}},
        {false, LocalizaOSPor::CodigoOSVenda, "1 02", {}},
        {false, LocalizaOSPor::CodigoOSVenda, "\uFF11\uFF10\uFF12", {}}, // full-width digits
        {true, LocalizaOSPor::CodigoOSVenda, " 7002\n", {"7002"}},
        {false, LocalizaOSPor::CPFSolicitante, " 529 982 247 25 ", {"101"}},
        {false, LocalizaOSPor::CPFSolicitante, "529\t982\r\n247_25", {"101"}},
        {false, LocalizaOSPor::CPFSolicitante, "529.982.247-2a", {}},
        {false, LocalizaOSPor::CPFSolicitante, "529.982.247-255", {}},
        {false, LocalizaOSPor::CPFSolicitante, "529,982,247-25", {}},
        {true, LocalizaOSPor::CPFSolicitante, "529 982 247 25", {"7001"}},
        {false, LocalizaOSPor::CNPJSolicitante, "12.ABC.345/01DE-35", {"104"}},
        {false, LocalizaOSPor::CNPJSolicitante, "12.abc.345/01de-35", {"104"}},
        {false, LocalizaOSPor::CNPJSolicitante, "12ABC34501DE35", {"104"}},
        {false, LocalizaOSPor::CNPJSolicitante, "12ABC34501DEX5", {}},
        {false, LocalizaOSPor::CNPJSolicitante, "12ABC34501DE3", {}},
        {false, LocalizaOSPor::CNPJSolicitante, "12ABC34501D\u00C935", {}},
        {false, LocalizaOSPor::CNPJSolicitante, "11 222 333 0001 81", {"102"}},
    };
    confere(casos);
}

TEST_P(LocalizaOS, TheRowCarriesWhatTheCallersRead)
{
    const auto c = exq::service_orders::MontaLocalizaOS(db(), {.por = LocalizaOSPor::CodigoOSVenda, .texto = "101"});
    exq::db::Query q(db(), c.sql, c.params);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("cdOS")), 101);
    EXPECT_EQ(q.text(QStringLiteral("cdContrato")), QStringLiteral("C-001"));
    EXPECT_EQ(q.text(QStringLiteral("nmSolicitante")), QStringLiteral("José D'Ávila"));
    EXPECT_EQ(q.text(QStringLiteral("nmFalecido")), QStringLiteral("MARIA DA CONCEIÇÃO"));
    EXPECT_EQ(q.text(QStringLiteral("cdCPF")), QStringLiteral("52998224725"));
    EXPECT_EQ(q.dateTime(QStringLiteral("dtOS")), QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    EXPECT_GT(q.integer(QStringLiteral("idOS")), 0);

    const auto v = exq::service_orders::MontaLocalizaOS(
        db(), {.venda = true, .por = LocalizaOSPor::CodigoOSVenda, .texto = "7001"});
    exq::db::Query qv(db(), v.sql, v.params);
    ASSERT_TRUE(qv.next());
    EXPECT_GT(qv.integer(QStringLiteral("idVenda")), 0);
    EXPECT_EQ(qv.integer(QStringLiteral("cdOS")), 101);
    EXPECT_EQ(qv.text(QStringLiteral("nmSolicitante")), QStringLiteral("José D'Ávila"));
    EXPECT_EQ(qv.dateTime(QStringLiteral("dtVenda")), QDateTime(QDate(2024, 5, 4), QTime(10, 0)));
}

TEST_P(LocalizaOS, TheDialogSearchesShowsAndClosesWithOKOnlyWithRows)
{
    dialogs();
    TfrmLocalizaOS tela;
    tela.show();
    QApplication::processEvents();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Localizar Ordem de Serviço"));
    EXPECT_EQ(tela.cmbLocalizaPor->currentText(), QStringLiteral("Código da OS/Venda"));
    EXPECT_EQ(tela.rgExequorio->ItemIndex(), 0);

    // The document items take their masks; the others none.
    tela.cmbLocalizaPor->setCurrentIndex(static_cast<int>(LocalizaOSPor::CPFSolicitante));
    EXPECT_FALSE(tela.EdtTextoLocaliza->mascara().vazia());
    tela.EdtTextoLocaliza->setTexto(QStringLiteral("52998224725"));
    EXPECT_EQ(tela.EdtTextoLocaliza->Texto(), QStringLiteral("52998224725"));
    tela.cmbLocalizaPor->setCurrentIndex(static_cast<int>(LocalizaOSPor::NomeFalecido));
    EXPECT_TRUE(tela.EdtTextoLocaliza->mascara().vazia());

    // Nothing found: the message, the focus back in the text; OK does not close.
    tela.EdtTextoLocaliza->setTexto(QStringLiteral("ninguém"));
    tela.BtnLocalizaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não foi localizada nenhuma OS."));
    tela.BtnOKClick();
    EXPECT_TRUE(tela.isVisible());
    EXPECT_EQ(tela.result(), 0);

    // Enter in the text searches; the grid shows the rows under their captions.
    tela.EdtTextoLocaliza->setTexto(QStringLiteral("conceicao"));
    tela.EdtTextoLocaliza->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_TRUE(tela.FormKeyDown(&enter));
    ASSERT_EQ(tela.qry->rowCount(), 2);
    EXPECT_TRUE(tela.dbg->isColumnHidden(0));
    const auto titulo = [&](int coluna) { return tela.qry->headerData(coluna, Qt::Horizontal).toString(); };
    EXPECT_EQ(titulo(1), QStringLiteral("Nº da OS"));
    EXPECT_EQ(titulo(2), QStringLiteral("Data da OS"));
    EXPECT_EQ(titulo(3), QStringLiteral("Contrato"));
    EXPECT_EQ(titulo(5), QStringLiteral("Nome do Falecido"));
    EXPECT_EQ(tela.dbg->columnWidth(3), 50);
    EXPECT_EQ(tela.dbg->columnWidth(4), 160);
    EXPECT_EQ(tela.qry->data(tela.qry->index(0, 2)).toString(), QStringLiteral("03/05/2024 10:00"));

    // The same search again: its rows reach the grid in one reset at most (rows the search read
    // itself take the places of as many), under the same captions, the grid on its first row.
    QSignalSpy resets(tela.qry, &QAbstractItemModel::modelReset);
    tela.BtnLocalizaClick();
    EXPECT_LE(resets.count(), 1);
    EXPECT_EQ(tela.dbg->currentIndex().row(), 0);
    ASSERT_EQ(tela.qry->rowCount(), 2);
    EXPECT_TRUE(tela.dbg->isColumnHidden(0));
    EXPECT_EQ(titulo(5), QStringLiteral("Nome do Falecido"));
    EXPECT_EQ(tela.dbg->columnWidth(4), 160);

    // The second row chosen, OK closes and the row stays current.
    tela.dbg->selectRow(1);
    tela.BtnOKClick();
    EXPECT_EQ(tela.result(), mrOk);
    EXPECT_EQ(tela.qry->FieldByName(QStringLiteral("cdOS")).toInt(), 101);
}

TEST_P(LocalizaOS, TheSaleModeSaysSoWhenNothingIsFoundAndEscCancels)
{
    dialogs();
    TfrmLocalizaOS tela;
    tela.show();
    QApplication::processEvents();
    tela.rgExequorio->setItemIndex(1);
    tela.cmbLocalizaPor->setCurrentIndex(static_cast<int>(LocalizaOSPor::CodigoContrato));
    tela.EdtTextoLocaliza->setTexto(QStringLiteral("C-001"));
    tela.Localiza();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não foi localizada nenhuma Venda."));

    tela.cmbLocalizaPor->setCurrentIndex(static_cast<int>(LocalizaOSPor::NomeFalecido));
    tela.EdtTextoLocaliza->setTexto(QStringLiteral("jose"));
    tela.Localiza();
    ASSERT_EQ(tela.qry->rowCount(), 1);
    EXPECT_EQ(tela.qry->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nº da Venda"));
    EXPECT_EQ(tela.qry->headerData(3, Qt::Horizontal).toString(), QStringLiteral("OS"));

    // A run that fails leaves none of the rows of the search before it.
    tela.qry->Clear();
    tela.qry->Add(QStringLiteral("SELECT idVenda FROM funTabelaQueNaoExiste"));
    EXPECT_THROW(tela.qry->Open(), exq::db::DbError);
    EXPECT_EQ(tela.qry->rowCount(), 0);
    EXPECT_FALSE(tela.qry->Active());

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(tela.FormKeyDown(&esc));
    EXPECT_EQ(tela.result(), mrCancel);
}

// Each search shows the grid as the first one did, whatever the search before it left: the
// captions of the mode, the key column hidden, the widths (a column the user widened set back),
// the dates formatted, the first row current and selected with the focus on the grid; after a
// search that found the same rows, one that found none, and across a switch of mode and back.
TEST_P(LocalizaOS, EverySearchShowsTheGridAsTheFirstOne)
{
    dialogs();
    TfrmLocalizaOS tela;
    tela.show();
    QApplication::processEvents();
    const auto titulos = [&] {
        QStringList r;
        for (int coluna = 0; coluna < tela.qry->columnCount(); ++coluna)
            r << tela.qry->headerData(coluna, Qt::Horizontal).toString();
        return r;
    };
    const QStringList daOS{QStringLiteral("idOS"),
                           QStringLiteral("Nº da OS"),
                           QStringLiteral("Data da OS"),
                           QStringLiteral("Contrato"),
                           QStringLiteral("Nome do Solicitante"),
                           QStringLiteral("Nome do Falecido"),
                           QStringLiteral("CPF do Solicitante"),
                           QStringLiteral("CNPJ do Solicitante")};
    const QStringList daVenda{QStringLiteral("idVenda"),
                              QStringLiteral("Nº da Venda"),
                              QStringLiteral("Data da Venda"),
                              QStringLiteral("OS"),
                              QStringLiteral("Nome do Solicitante"),
                              QStringLiteral("CPF do Solicitante"),
                              QStringLiteral("CNPJ do Solicitante")};
    const auto mostraComoAPrimeira = [&](const char* quando, bool venda, const QStringList& codigos,
                                         const QString& data) {
        SCOPED_TRACE(quando);
        EXPECT_TRUE(dialogs().messages().isEmpty());
        EXPECT_EQ(listadas(tela, venda ? QStringLiteral("cdVenda") : QStringLiteral("cdOS")), codigos);
        EXPECT_EQ(titulos(), venda ? daVenda : daOS);
        EXPECT_TRUE(tela.dbg->isColumnHidden(0));
        for (int coluna = 1; coluna < tela.qry->columnCount(); ++coluna)
            EXPECT_FALSE(tela.dbg->isColumnHidden(coluna)) << coluna;
        EXPECT_EQ(tela.dbg->columnWidth(3), 50);
        EXPECT_EQ(tela.dbg->columnWidth(4), 160);
        if (!venda) {
            EXPECT_EQ(tela.dbg->columnWidth(5), 160);
        }
        EXPECT_EQ(tela.qry->data(tela.qry->index(0, 2)).toString(), data);
        EXPECT_EQ(tela.dbg->currentIndex().row(), 0);
        const QModelIndexList escolhidas = tela.dbg->selectionModel()->selectedRows();
        ASSERT_EQ(escolhidas.size(), 1);
        EXPECT_EQ(escolhidas.first().row(), 0);
        EXPECT_EQ(tela.qry->RecNo(), 0);
        EXPECT_TRUE(tela.dbg->hasFocus());
    };
    const QStringList conceicao{QStringLiteral("102"), QStringLiteral("101")};
    procura(tela, LocalizaOSPor::NomeFalecido, QStringLiteral("conceicao"));
    mostraComoAPrimeira("the first search", false, conceicao, QStringLiteral("03/05/2024 10:00"));
    const int larguraDoContrato = tela.dbg->columnWidth(3);

    // The user chooses the second row and widens a column; the same rows found again.
    tela.dbg->selectRow(1);
    tela.dbg->setColumnWidth(4, 300);
    tela.BtnLocalizaClick();
    mostraComoAPrimeira("the same rows again", false, conceicao, QStringLiteral("03/05/2024 10:00"));
    EXPECT_EQ(tela.dbg->columnWidth(3), larguraDoContrato);

    // Other rows, by another item: one order.
    procura(tela, LocalizaOSPor::CodigoOSVenda, QStringLiteral("103"));
    mostraComoAPrimeira("another item", false, {QStringLiteral("103")}, QStringLiteral("02/05/2024 10:00"));

    // Nothing found (by a statement, or by a text no order number can match) says so and leaves
    // the focus in the text; the next search shows its rows.
    for (const QString& nenhuma : {QStringLiteral("999"), QStringLiteral("abc")}) {
        SCOPED_TRACE(nenhuma.toStdString());
        procura(tela, LocalizaOSPor::CodigoOSVenda, nenhuma);
        EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Não foi localizada nenhuma OS.")});
        EXPECT_TRUE(tela.EdtTextoLocaliza->hasFocus());
        EXPECT_EQ(tela.qry->rowCount(), 0);
        dialogs().shown.clear();
        procura(tela, LocalizaOSPor::CodigoOSVenda, QStringLiteral("101"));
        mostraComoAPrimeira("after none", false, {QStringLiteral("101")}, QStringLiteral("01/05/2024 10:00"));
    }

    // The sale mode titles and sizes its own columns and formats its own date; back to orders,
    // theirs again.
    tela.rgExequorio->setItemIndex(1);
    procura(tela, LocalizaOSPor::CodigoOSVenda, QStringLiteral("7001"));
    mostraComoAPrimeira("the sale mode", true, {QStringLiteral("7001")}, QStringLiteral("04/05/2024 10:00"));
    procura(tela, LocalizaOSPor::CodigoOSVenda, QStringLiteral("7002"));
    mostraComoAPrimeira("another sale", true, {QStringLiteral("7002")}, QStringLiteral("05/05/2024 10:00"));
    tela.rgExequorio->setItemIndex(0);
    procura(tela, LocalizaOSPor::NomeFalecido, QStringLiteral("conceicao"));
    mostraComoAPrimeira("back to orders", false, conceicao, QStringLiteral("03/05/2024 10:00"));
}

// The reversal, sale and agreement screens open the dialog and read the chosen row.
TEST_P(LocalizaOS, TheCallersGetTheChosenRow)
{
    dialogs();
    // Acts on the dialog once it is up; a dialog left open is cancelled, so that a fault shows
    // as a failure instead of a wait.
    const auto naTela = [](std::function<void(TfrmLocalizaOS&)> acao) {
        QTimer::singleShot(0, [acao] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* tela = qobject_cast<TfrmLocalizaOS*>(w); tela && tela->isVisible()) {
                    acao(*tela);
                    if (tela->isVisible())
                        tela->BtnCancelarClick();
                }
        });
    };
    const auto escolhe = [](const QString& texto, bool venda) {
        return [texto, venda](TfrmLocalizaOS& tela) {
            EXPECT_EQ(tela.rgExequorio->ItemIndex(), venda ? 1 : 0);
            tela.EdtTextoLocaliza->setTexto(texto);
            tela.Localiza();
            tela.BtnOKClick();
        };
    };
    naTela(escolhe(QStringLiteral("101"), false));
    const auto os = exq::service_orders::LocalizaOS(false, nullptr);
    ASSERT_TRUE(os.has_value());
    EXPECT_FALSE(os->venda);
    EXPECT_EQ(os->cdOS, 101);
    EXPECT_GT(os->idOS, 0);
    EXPECT_EQ(os->cdContrato, QStringLiteral("C-001"));
    EXPECT_EQ(os->nmFalecido, QStringLiteral("MARIA DA CONCEIÇÃO"));
    EXPECT_EQ(os->cdCPF, QStringLiteral("52998224725"));

    naTela(escolhe(QStringLiteral("7001"), true));
    const auto venda = exq::service_orders::LocalizaOS(true, nullptr);
    ASSERT_TRUE(venda.has_value());
    EXPECT_TRUE(venda->venda);
    EXPECT_EQ(venda->cdVenda, QStringLiteral("7001"));
    EXPECT_GT(venda->idVenda, 0);
    EXPECT_EQ(venda->cdOS, 101);
    EXPECT_EQ(venda->nmSolicitante, QStringLiteral("José D'Ávila"));

    // Cancelled: nothing.
    naTela([](TfrmLocalizaOS&) {});
    EXPECT_FALSE(exq::service_orders::LocalizaOS(false, nullptr).has_value());
}

TEST_P(LocalizaOS, ABroadSearchListsTheNewestThousand)
{
    muitasOrdens();
    for (const QString& texto : {QStringLiteral("silva rep"), QStringLiteral("si")}) {
        const QStringList codigos = busca(false, LocalizaOSPor::NomeFalecido, texto);
        ASSERT_EQ(codigos.size(), exq::service_orders::kLimiteLocalizaOS) << texto;
        EXPECT_EQ(codigos.first(), QStringLiteral("6004")) << texto;
        EXPECT_EQ(codigos.last(), QStringLiteral("5005")) << texto;
    }
}

// A name's search reads every one of its persons on both sides of the count that makes it
// common (PostgreSQL reads the keys of fewer first, and walks or gathers the orders or sales of
// more): one person fewer than that, then exactly that many, list the same orders, among all
// and among those with an agreement, and the same sales, also those of the persons written
// first and last.
TEST_P(LocalizaOS, EveryPersonOfANameIsSearchedAtTheEdgeOfACommonName)
{
    const int homonimos = exq::service_orders::kNomesComunsLocalizaOS - 1;
    db().exec(QStringLiteral("WITH RECURSIVE N (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM N WHERE i < :n) "
                             "INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) "
                             "SELECT 'HOMÔNIMO ' || CAST(i AS TEXT), 1 FROM N"),
              {{":n", homonimos}});
    exq::test::OSRows r(db());
    const int solicitante = r.pessoa(QStringLiteral("Solicitante"));
    const int primeiro = db().scalar(QStringLiteral("SELECT MIN(idPessoa) FROM tbgPessoa WHERE nmPessoa LIKE "
                                                    "'HOMÔNIMO %'"))
                             .toInt();
    const int ultimo = db().scalar(QStringLiteral("SELECT MAX(idPessoa) FROM tbgPessoa WHERE nmPessoa LIKE "
                                                  "'HOMÔNIMO %'"))
                           .toInt();
    // Orders of the last persons written and of the first one (the newest); one in two with an
    // agreement.
    const int falecidos[] = {ultimo - 4, ultimo - 3, ultimo - 2, ultimo - 1, ultimo, primeiro};
    for (int i = 0; i < 6; ++i) {
        const int os = r.ordem({.cdOS = 9001 + i,
                                .dtOS = QDateTime(QDate(2024, 6, 1 + i), QTime(8, 0)),
                                .idSolicitante = solicitante,
                                .idFalecido = falecidos[i]});
        if (i % 2 == 1)
            db().exec(QStringLiteral("INSERT INTO funAcordoOS (idOS, dtAcordo, idStatusAcordo, vlDesconto) "
                                     "VALUES (:os, :dt, 1, 0)"),
                      {{":os", os}, {":dt", QDateTime(QDate(2024, 7, 1), QTime(8, 0))}});
    }
    // Sales to the same persons, the last one's first.
    for (int i = 0; i < 6; ++i)
        venda(QString::number(8001 + i), QDateTime(QDate(2024, 8, 1 + i), QTime(8, 0)), falecidos[5 - i], 0);
    const auto codigos = [&](bool comAcordo) {
        const auto c = exq::service_orders::MontaLocalizaOS(
            db(), {.comAcordo = comAcordo, .por = LocalizaOSPor::NomeFalecido, .texto = QStringLiteral("homonimo")});
        QStringList lidos;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            lidos << q.text(QStringLiteral("cdOS"));
        return lidos;
    };
    // On SQLite the count of the name's persons in its search index tells whether the orders are
    // walked (no person read while the statement is made) or its persons read first; a count
    // made before a person was written is not taken after it.
    const auto caminha = [&] {
        return exq::service_orders::MontaLocalizaOS(
                   db(), {.por = LocalizaOSPor::NomeFalecido, .texto = QStringLiteral("homonimo")})
            .rodados.isEmpty();
    };
    const QStringList todas{"9006", "9005", "9004", "9003", "9002", "9001"};
    const QStringList comAcordo{"9006", "9004", "9002"};
    const QStringList vendas{"8006", "8005", "8004", "8003", "8002", "8001"};
    EXPECT_EQ(codigos(false), todas);
    EXPECT_EQ(codigos(true), comAcordo);
    EXPECT_EQ(busca(true, LocalizaOSPor::NomeSolicitante, QStringLiteral("homonimo")), vendas);
    // On SQLite a name that nearly every person holds is walked on both sides of that count
    // (ANameHeldByAShareOfThePersonsIsWalkedOnSqlite: from a share of the persons).
    const bool sqlite = engine() == exq::db::Engine::Sqlite;
    EXPECT_TRUE(!sqlite || caminha());
    r.pessoa(QStringLiteral("Homônimo Comum"));
    EXPECT_TRUE(!sqlite || caminha());
    EXPECT_EQ(codigos(false), todas);
    EXPECT_EQ(codigos(true), comAcordo);
    EXPECT_EQ(busca(true, LocalizaOSPor::NomeSolicitante, QStringLiteral("homonimo")), vendas);
}

// On SQLite a name is walked (the newest orders or sales, each one's person looked up by its key)
// from as many persons as make the walk the faster way to the first page, a share of the persons
// (PessoasDeUmNomeCaminhadoSqlite), and one person fewer has its persons read first: both ways
// list the same orders, the same orders with an agreement and the same sales, newest first, with
// newer rows of another name before them. A text shorter than a trigram, whose persons the index
// of characters counts; on PostgreSQL the same rows.
TEST_P(LocalizaOS, ANameHeldByAShareOfThePersonsIsWalkedOnSqlite)
{
    db().exec(QStringLiteral("WITH RECURSIVE N (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM N WHERE i < 4000) "
                             "INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) "
                             "SELECT 'OUTRO ' || CAST(i AS TEXT), 1 FROM N"));
    exq::test::OSRows r(db());
    const int outro = r.pessoa(QStringLiteral("Outro Nome"));
    // Six persons of the name with an order each (one in two with an agreement) and a sale each,
    // then newer orders and sales of the other name.
    QStringList todas, comAcordo, vendas; // newest first
    for (int i = 0; i < 6; ++i) {
        const int pessoa = r.pessoa(QStringLiteral("Kwanza %1").arg(i));
        const QDateTime quando(QDate(2023, 3, 1 + i), QTime(8, 0));
        const int os = r.ordem({.cdOS = 9001 + i, .dtOS = quando, .idSolicitante = outro, .idFalecido = pessoa});
        todas.prepend(QString::number(9001 + i));
        if (i % 2 == 1) {
            db().exec(QStringLiteral("INSERT INTO funAcordoOS (idOS, dtAcordo, idStatusAcordo, vlDesconto) "
                                     "VALUES (:os, :dt, 1, 0)"),
                      {{":os", os}, {":dt", quando}});
            comAcordo.prepend(QString::number(9001 + i));
        }
        venda(QString::number(8001 + i), quando, pessoa, 0);
        vendas.prepend(QString::number(8001 + i));
    }
    for (int i = 0; i < 80; ++i) {
        const QDateTime quando = QDateTime(QDate(2024, 1, 1), QTime(8, 0)).addSecs(3600LL * i);
        r.ordem({.cdOS = 7000 + i, .dtOS = quando, .idSolicitante = outro, .idFalecido = outro});
        venda(QString::number(6000 + i), quando, outro, 0);
    }
    const QString texto = QStringLiteral("kw");
    const auto titulares = [&] {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM tbgPessoa WHERE UPPER(nmPessoa) LIKE '%KW%'")).toInt();
    };
    int proximo = 6;
    const auto acrescenta = [&](int quantos) {
        db().exec(
            QStringLiteral(
                "WITH RECURSIVE N (i) AS (SELECT CAST(:de AS INTEGER) UNION ALL SELECT i + 1 FROM N WHERE i < :ate) "
                "INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) "
                "SELECT 'KWANZA ' || CAST(i AS TEXT), 1 FROM N"),
            {{":de", proximo}, {":ate", proximo + quantos - 1}});
        proximo += quantos;
    };
    const auto caminha = [&] {
        return exq::service_orders::MontaLocalizaOS(db(), {.por = LocalizaOSPor::NomeFalecido, .texto = texto})
            .rodados.isEmpty();
    };
    const auto confereLinhas = [&](const char* quando) {
        EXPECT_EQ(busca(false, LocalizaOSPor::NomeFalecido, texto), todas) << quando;
        EXPECT_EQ(busca(false, LocalizaOSPor::NomeFalecido, texto, true), comAcordo) << quando;
        EXPECT_EQ(busca(true, LocalizaOSPor::NomeSolicitante, texto), vendas) << quando;
    };
    const bool sqlite = engine() == exq::db::Engine::Sqlite;
    const auto walkedFrom = [&] { return exq::service_orders::PessoasDeUmNomeCaminhadoSqlite(db()); };
    if (sqlite) {
        // A share of the persons, well under the fixed count of a common name.
        EXPECT_LT(walkedFrom(), exq::service_orders::kNomesComunsLocalizaOS);
        EXPECT_GT(walkedFrom(), titulares());
    }
    // One person fewer than walked (the share grows with the persons written).
    for (int faltam = int(walkedFrom()) - 1 - titulares(); faltam > 0; faltam = int(walkedFrom()) - 1 - titulares())
        acrescenta(faltam);
    EXPECT_TRUE(!sqlite || !caminha());
    confereLinhas("one person fewer than walked: ");
    while (titulares() < walkedFrom())
        acrescenta(1);
    EXPECT_TRUE(!sqlite || caminha());
    confereLinhas("walked: ");
}

// A name of a trigram or more that many persons hold, and few enough for its index to narrow it
// to them, typed in capitals with its accents ("CONCEIÇÃO" for "Maria da Conceição" and "ANA
// CONCEICAO"). On SQLite it is walked (no person read first), and after its first page the rest
// walks on while that page was found among the newest rows, or gathers the name's rows once newer
// rows of another name came before them. Either way, in both steps, every order of the name (one
// without a date among them; orders without a deceased beside them) and every sale of the name
// comes once, in the list's order, as the whole statement lists them; on PostgreSQL the same.
TEST_P(LocalizaOS, AWalkedNameListsItsRestWalkedOnOrGathered)
{
    exq::test::OSRows r(db());
    const int outro = r.pessoa(QStringLiteral("Outro Nome"));
    // Older orders and sales of another name: a page's worth of the name among the newest is a
    // short walk for a table of this size.
    const QString numeros =
        QStringLiteral("WITH RECURSIVE N (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM N WHERE i < 2000) ");
    const exq::db::SqlParams antigas{{":dt", QDateTime(QDate(2010, 1, 1), QTime(8, 0))}, {":p", outro}};
    db().exec(numeros + QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idStatusOS, idPessoaSolicitante, "
                                       "idPessoaFalecida) SELECT 300000 + i, :dt, 1, :p, :p FROM N"),
              antigas);
    db().exec(numeros + QStringLiteral("INSERT INTO funVenda (cdVenda, dtVenda, idPessoa) SELECT 300000 + i, :dt, :p "
                                       "FROM N"),
              antigas);
    const bool sqlite = engine() == exq::db::Engine::Sqlite;
    QStringList comData, semData, vendas; // newest first
    {
        exq::db::Transaction tx(db());
        for (int i = 0; i < 120; ++i) {
            const int pessoa = r.pessoa(i % 2 == 0 ? QStringLiteral("Maria da Conceição %1").arg(i)
                                                   : QStringLiteral("ANA CONCEICAO %1").arg(i));
            const QDateTime quando = QDateTime(QDate(2020, 1, 1), QTime(8, 0)).addSecs(3600LL * i);
            // One order of the name has no date: last on SQLite, first on PostgreSQL.
            const bool naoDatada = i == 0;
            r.ordem({.cdOS = 20000 + i,
                     .dtOS = naoDatada ? QDateTime() : quando,
                     .idSolicitante = outro,
                     .idFalecido = pessoa});
            (naoDatada ? semData : comData).prepend(QString::number(20000 + i));
            venda(QString::number(20000 + i), quando, pessoa, 0);
            vendas.prepend(QString::number(20000 + i));
            // An order of the same hour whose deceased is not known, its applicant of the name.
            if (i % 10 == 5)
                r.ordem({.cdOS = 40000 + i, .dtOS = quando, .idSolicitante = pessoa});
        }
        tx.commit();
    }
    // The newest of the name are the fixture's two, in May 2024.
    comData = QStringList{"102", "101"} + comData;
    const QStringList ordens = sqlite ? comData + semData : semData + comData;
    const QString texto = QStringLiteral("CONCEIÇÃO");
    const auto caminha = [&] {
        return exq::service_orders::MontaLocalizaOS(db(), {.por = LocalizaOSPor::NomeFalecido, .texto = texto})
            .rodados.isEmpty();
    };
    for (const bool atras : {false, true}) {
        SCOPED_TRACE(atras ? "behind newer rows of another name" : "among the newest");
        if (atras)
            maisNovasDeOutro(outro, true);
        EXPECT_TRUE(!sqlite || caminha());
        EXPECT_EQ(busca(false, LocalizaOSPor::NomeFalecido, texto), ordens);
        EXPECT_EQ(busca(true, LocalizaOSPor::NomeSolicitante, texto), vendas);
    }
}

// A name of thousands of persons: its orders (and sales) behind more of another name than the
// walk of the newest rows for the first page reads, then with a few of them among the newest,
// then with a page of them there. The first page and the rest list each one once, newest first,
// as the whole statement does.
TEST_P(LocalizaOS, ANameBehindTheNewestRowsOfOthersIsListedWholeInTwoSteps)
{
    db().exec(QStringLiteral("WITH RECURSIVE N (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM N WHERE i < :n) "
                             "INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) "
                             "SELECT 'Peregrino ' || CAST(i AS TEXT), 1 FROM N"),
              {{":n", 5000}});
    const int peregrinos[] = {
        db().scalar(QStringLiteral("SELECT MIN(idPessoa) FROM tbgPessoa WHERE nmPessoa LIKE 'Peregrino %'")).toInt(),
        db().scalar(QStringLiteral("SELECT MAX(idPessoa) FROM tbgPessoa WHERE nmPessoa LIKE 'Peregrino %'")).toInt()};
    exq::test::OSRows r(db());
    const int outro = r.pessoa(QStringLiteral("Outro Nome"));
    QStringList ordens, vendas; // newest first
    const auto acrescenta = [&](int primeiro, int quantas, int ano) {
        exq::db::Transaction tx(db());
        for (int i = 0; i < quantas; ++i) {
            const QDateTime quando(QDate(ano, 1, 1), QTime(8, 0).addSecs(60 * i));
            r.ordem({.cdOS = primeiro + i, .dtOS = quando, .idSolicitante = outro, .idFalecido = peregrinos[i % 2]});
            venda(QString::number(primeiro + i), quando, peregrinos[i % 2], 0);
            ordens.prepend(QString::number(primeiro + i));
            vendas.prepend(QString::number(primeiro + i));
        }
        tx.commit();
    };
    acrescenta(20000, 70, 2020);
    maisNovasDeOutro(outro, true);
    for (const auto& [primeiro, ano] : {std::pair{0, 0}, std::pair{30000, 2022}, std::pair{40000, 2023}}) {
        if (ano > 0)
            acrescenta(primeiro, 30, ano);
        EXPECT_EQ(busca(false, LocalizaOSPor::NomeFalecido, QStringLiteral("peregrin")), ordens) << ano;
        EXPECT_EQ(busca(true, LocalizaOSPor::NomeSolicitante, QStringLiteral("PEREGRIN")), vendas) << ano;
    }
}

// Whether the newest rows are walked on for a name's first page is told by the short walk of the
// first of them: the name found there just less often than a page within the whole walk needs,
// and just as often; then walked on to a full page or to less than one; the last row of the
// short walk without a date (those sort first on PostgreSQL, last on SQLite); a page within the
// short walk. The name's rows sit at the short walk's end and right after it, and older ones
// past the whole walk. The first page and the rest list each one once, newest first.
TEST_P(LocalizaOS, TheShortWalkOfTheNewestRowsTellsWhetherTheWalkGoesOn)
{
    using exq::service_orders::kCaminhadaCurtaLocalizaOS;
    using exq::service_orders::kCaminhadaLocalizaOS;
    const int pagina = exq::frames::ListaEmEtapas::PrimeiraPagina;
    // The fewest rows of the name among the short walk's that tell of a full page within the whole.
    const int bastam = (pagina * kCaminhadaCurtaLocalizaOS + kCaminhadaLocalizaOS - 1) / kCaminhadaLocalizaOS;
    const struct {
        const char* caso;
        int naCurta; // rows of the name at the short walk's end
        int depois;  // rows of the name right after it
        bool curtaSemData;
    } casos[] = {
        {"too few in the short walk", bastam - 1, pagina, false},
        {"just enough in the short walk", bastam, pagina, false},
        {"walked on to less than a page", bastam, pagina - bastam - 1, false},
        {"walked on to just a page", bastam, pagina - bastam, false},
        {"the short walk without dates", bastam, pagina, true},
        {"a page within the short walk", pagina + 1, 3, false},
    };
    exq::test::OSRows r(db());
    const int viajante = r.pessoa(QStringLiteral("Viajante Errante"));
    const int outro = r.pessoa(QStringLiteral("Outro Nome"));
    const int antigas = 30; // of the name, past the whole walk
    const QDateTime inicio(QDate(2024, 1, 1), QTime(8, 0));
    for (const auto& caso : casos) {
        db().exec(QStringLiteral("DELETE FROM funOS WHERE cdOS > 100000"));
        // By position in the walk (0: the newest): the name's or another's; without a date or a
        // minute older than the one before. Written oldest first, so that keys rise with them.
        const int total = kCaminhadaLocalizaOS + antigas;
        const auto doNome = [&](int i) {
            return (i >= kCaminhadaCurtaLocalizaOS - caso.naCurta && i < kCaminhadaCurtaLocalizaOS + caso.depois) ||
                   i >= kCaminhadaLocalizaOS;
        };
        const auto semData = [&](int i) { return caso.curtaSemData && i < kCaminhadaCurtaLocalizaOS; };
        QStringList comData, semDatas; // of the name, newest first
        exq::db::Transaction tx(db());
        for (int i = total - 1; i >= 0; --i) {
            const int cd = 100000 + total - i;
            const int pessoa = doNome(i) ? viajante : outro;
            r.ordem({.cdOS = cd,
                     .dtOS = semData(i) ? QDateTime() : inicio.addSecs(-60LL * i),
                     .idSolicitante = pessoa,
                     .idFalecido = pessoa});
            if (doNome(i))
                (semData(i) ? semDatas : comData).prepend(QString::number(cd));
        }
        tx.commit();
        const QStringList esperadas = engine() == exq::db::Engine::Postgres ? semDatas + comData : comData + semDatas;
        EXPECT_EQ(busca(false, LocalizaOSPor::NomeSolicitante, QStringLiteral("viajante")), esperadas) << caso.caso;
    }
}

// Names that one person in a thousand holds, and names that many hold, among a thousand persons
// of one family: on PostgreSQL a rare one is not walked through the newest rows (its persons, the
// list's keys and its first page are read at once, in one statement kept for every text, also for
// a text shorter than a trigram), a common one is. The rare name's orders (more than a page, two
// without a date, two at the same instant) and sales sit behind more of another name than the
// walk reads; both steps list every one, newest first, as the whole statement does. Then the rare
// name turns common, the sample still telling it rare: its rows are walked, the same rows.
TEST_P(LocalizaOS, ARareNameIsNotWalkedAndListsItsRowsInOrder)
{
    db().exec(QStringLiteral("WITH RECURSIVE N (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM N WHERE i < :n) "
                             "INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) "
                             "SELECT 'Comum Pereira ' || CAST(i AS TEXT), 1 FROM N"),
              {{":n", 1000}});
    exq::test::OSRows r(db());
    const int rara = r.pessoa(QStringLiteral("Ximena Raríssima"));
    const int outro = r.pessoa(QStringLiteral("Outro Nome"));
    QStringList comData, semData, vendas; // newest first
    {
        exq::db::Transaction tx(db());
        for (int i = 0; i < 60; ++i) {
            // The 31st at the instant of the 30th; the last two without a date.
            const bool semDataAqui = i >= 58;
            const QDateTime quando =
                semDataAqui ? QDateTime()
                            : QDateTime(QDate(2020, 1, 1), QTime(8, 0)).addSecs(3600LL * (i == 30 ? 29 : i));
            r.ordem({.cdOS = 9000 + i, .dtOS = quando, .idSolicitante = rara, .idFalecido = rara});
            (semDataAqui ? semData : comData).prepend(QString::number(9000 + i));
            if (!semDataAqui) {
                venda(QString::number(8000 + i), quando, rara, 0);
                vendas.prepend(QString::number(8000 + i));
            }
        }
        tx.commit();
    }
    maisNovasDeOutro(outro, true);
    const QStringList ordens = engine() == exq::db::Engine::Postgres ? semData + comData : comData + semData;
    const struct {
        const char* texto;
        bool raro;
        QStringList ordens;
        QStringList vendas;
    } casos[] = {
        {"rarissima", true, ordens, vendas}, {"XIMENA RAR", true, ordens, vendas}, {"ximena", true, ordens, vendas},
        {"xi", true, ordens, vendas},        {"nenhum nome", true, {}, {}},        {"comum pereira", false, {}, {}},
        {"pereira 1", false, {}, {}},
    };
    // The walk's statement reads the newest rows under the short walk's limit.
    const QString caminhada = QStringLiteral(" LIMIT %1)").arg(exq::service_orders::kCaminhadaCurtaLocalizaOS);
    // Each mode's searches; on PostgreSQL, for each, the statements run while it is made.
    const auto confere = [&](const QString& texto, const QStringList& suasOrdens, const QStringList& suasVendas,
                             const std::function<void(const exq::service_orders::ConsultaLocalizaOS&, bool)>& rodados) {
        EXPECT_EQ(busca(false, LocalizaOSPor::NomeSolicitante, texto), suasOrdens) << texto;
        EXPECT_EQ(busca(false, LocalizaOSPor::NomeFalecido, texto), suasOrdens) << texto;
        EXPECT_EQ(busca(true, LocalizaOSPor::NomeSolicitante, texto), suasVendas) << texto;
        if (engine() != exq::db::Engine::Postgres)
            return;
        for (const bool venda : {false, true}) {
            const auto c = exq::service_orders::MontaLocalizaOS(
                db(), {.venda = venda, .por = LocalizaOSPor::NomeSolicitante, .texto = texto});
            ASSERT_FALSE(c.rodados.isEmpty()) << texto;
            rodados(c, venda);
        }
    };
    for (const auto& caso : casos) {
        const QString texto = QString::fromUtf8(caso.texto);
        confere(texto, caso.ordens, caso.vendas, [&](const auto& c, bool venda) {
            EXPECT_EQ(c.rodados.first().sql.contains(caminhada), !caso.raro) << caso.texto << venda;
            // A rare name's persons, its list's keys and its first page: one statement, nothing
            // else run before the grid shows the page.
            if (caso.raro) {
                EXPECT_EQ(c.rodados.size(), 1) << caso.texto << venda;
                EXPECT_EQ(c.paginaLida.has_value(), !caso.ordens.isEmpty()) << caso.texto << venda;
            }
        });
    }
    // As many more persons as make a name common hold the rare one now; the sample taken above
    // still tells it rare: its statement reads no row, and the newest rows are walked.
    db().exec(QStringLiteral("WITH RECURSIVE N (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM N WHERE i < :n) "
                             "INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) "
                             "SELECT 'Raríssima Homônima ' || CAST(i AS TEXT), 1 FROM N"),
              {{":n", exq::service_orders::kNomesComunsLocalizaOS}});
    confere(QStringLiteral("rarissima"), ordens, vendas, [&](const auto& c, bool venda) {
        EXPECT_FALSE(c.rodados.first().sql.contains(caminhada)) << venda;
        EXPECT_EQ(c.rodados.size(), 2) << venda;
    });
}

// More than a page of a name's orders, behind the newest of another name, on both sides of the
// count of persons that makes the name common: the first page and the rest list every one, as
// the whole statement does, with the keys of the persons read first (on SQLite all of them,
// bound in one value) and with the name's orders walked.
// On PostgreSQL the list of a rare name that the sample of names tells held by a few persons is
// read whole with them, in one step; that of one held by more persons, whose list may run to the
// cap, reads its first page with the keys of the rest, whose rows the grid reads when the window
// is idle. Both list every row, in order.
TEST_P(LocalizaOS, ARareNameOfAFewPersonsIsListedInOneStepOneOfMorePersonsInTwo)
{
    exq::test::OSRows r(db());
    // The persons before the others: the sample reads the table in its order up to its cap, and
    // holds them all. The others make thirty persons rare: fewer than one sampled name in 400.
    QList<int> poucas, mais;
    for (int i = 0; i < 2; ++i)
        poucas << r.pessoa(QStringLiteral("Zuleica Poucas %1").arg(i));
    for (int i = 0; i < 30; ++i)
        mais << r.pessoa(QStringLiteral("Yolanda Mais %1").arg(i));
    db().exec(QStringLiteral("WITH RECURSIVE N (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM N WHERE i < :n) "
                             "INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) "
                             "SELECT 'Comum Pereira ' || CAST(i AS TEXT), 1 FROM N"),
              {{":n", 16000}});
    // Sixty orders of each name, spread over its persons, an hour apart.
    QStringList dePoucas, deMais; // newest first
    {
        exq::db::Transaction tx(db());
        for (int i = 0; i < 60; ++i) {
            const QDateTime quando = QDateTime(QDate(2020, 1, 1), QTime(8, 0)).addSecs(3600LL * i);
            r.ordem({.cdOS = 9000 + i, .dtOS = quando, .idSolicitante = poucas[i % 2], .idFalecido = poucas[i % 2]});
            dePoucas.prepend(QString::number(9000 + i));
            r.ordem({.cdOS = 9100 + i, .dtOS = quando, .idSolicitante = mais[i % 30], .idFalecido = mais[i % 30]});
            deMais.prepend(QString::number(9100 + i));
        }
        tx.commit();
    }
    const bool postgres = engine() == exq::db::Engine::Postgres;
    const int pagina = exq::frames::ListaEmEtapas::PrimeiraPagina;
    dialogs();
    TfrmLocalizaOS tela;
    tela.show();
    const struct {
        const char* texto;
        const QStringList& ordens;
        bool umaEtapa;
    } casos[] = {{"zuleica poucas", dePoucas, true}, {"YOLANDA MAIS", deMais, false}};
    for (const auto& caso : casos) {
        const QString texto = QString::fromUtf8(caso.texto);
        EXPECT_EQ(busca(false, LocalizaOSPor::NomeFalecido, texto), caso.ordens) << caso.texto;
        if (postgres) {
            const auto c =
                exq::service_orders::MontaLocalizaOS(db(), {.por = LocalizaOSPor::NomeFalecido, .texto = texto});
            EXPECT_EQ(c.emUmaEtapa, caso.umaEtapa) << caso.texto;
            ASSERT_TRUE(c.paginaLida.has_value()) << caso.texto;
            EXPECT_EQ(c.paginaLida->rows.size(), caso.umaEtapa ? caso.ordens.size() : pagina) << caso.texto;
        }
        procura(tela, LocalizaOSPor::NomeFalecido, texto);
        if (postgres) {
            EXPECT_EQ(tela.etapas->Completa(), caso.umaEtapa) << caso.texto;
            EXPECT_EQ(tela.qry->rowCount(), caso.umaEtapa ? caso.ordens.size() : pagina) << caso.texto;
        }
        esperaLista(tela);
        EXPECT_EQ(listadas(tela), caso.ordens) << caso.texto;
    }
}

TEST_P(LocalizaOS, BothStepsListEveryOrderOfANameAtTheEdgeOfACommonName)
{
    const QList<int> homonimos = quaseComuns();
    exq::test::OSRows r(db());
    const int outro = r.pessoa(QStringLiteral("Outro Nome"));
    // Orders of persons spread over the name's keys, the first and the last among them; newer
    // ones of the other name.
    QStringList esperadas;
    exq::db::Transaction tx(db());
    for (int i = 0; i < 60; ++i) {
        r.ordem({.cdOS = 9000 + i,
                 .dtOS = QDateTime(QDate(2020, 1, 1), QTime(8, 0)).addSecs(3600LL * i),
                 .idSolicitante = outro,
                 .idFalecido = homonimos[static_cast<qsizetype>(i) * (homonimos.size() - 1) / 59]});
        esperadas.prepend(QString::number(9000 + i));
    }
    tx.commit();
    maisNovasDeOutro(outro, false);
    EXPECT_EQ(busca(false, LocalizaOSPor::NomeFalecido, QStringLiteral("homonimo")), esperadas);
    r.pessoa(QStringLiteral("Homônimo Comum"));
    EXPECT_EQ(busca(false, LocalizaOSPor::NomeFalecido, QStringLiteral("homonimo")), esperadas);
}

// A name's orders with an agreement, more than a page, behind the newest orders of another name,
// on both sides of the count of persons that makes the name common (on SQLite the common one
// walks the newest orders, the rest gathers those with an agreement): orders four to a date, the
// ties broken by the key across the page's end; orders without a date, few and then more than a
// page (those sort last on SQLite, first on PostgreSQL, so that the page ends on a row with a date
// and on one without); some with two agreements, listed once; some of the name without one. The
// name's orders five years behind the newest, and then ten days behind them (before the
// newest of the other name), where the orders go back twenty-three years: the rest of a common
// name after a row with a date then gathers the name's orders, and then walks on. The first page
// and the rest list what the whole statement lists, in its order.
TEST_P(LocalizaOS, ACommonNameAmongTheOrdersWithAnAgreementIsListedWholeInTwoSteps)
{
    const QList<int> homonimos = quaseComuns();
    exq::test::OSRows r(db());
    const int outro = r.pessoa(QStringLiteral("Outro Nome"));
    maisNovasDeOutro(outro, false);
    r.ordem({.cdOS = 200000,
             .dtOS = QDateTime(QDate(2001, 1, 1), QTime(8, 0)),
             .idSolicitante = outro,
             .idFalecido = outro});
    const bool sqlite = engine() == exq::db::Engine::Sqlite;
    const struct {
        int comData;
        int semData;
        QDate desde; // the name's first order's date
    } casos[] = {{110, 20, QDate(2019, 1, 1)},
                 {10, 70, QDate(2019, 1, 1)},
                 {110, 20, QDate(2024, 4, 24)},
                 {10, 70, QDate(2024, 4, 24)}};
    int primeiro = 30000;
    for (const auto& caso : casos) {
        const QString rotulo = QStringLiteral("%1 with a date, %2 without, from %3")
                                   .arg(caso.comData)
                                   .arg(caso.semData)
                                   .arg(caso.desde.toString(Qt::ISODate));
        db().exec(QStringLiteral("DELETE FROM funAcordoOS WHERE idOS IN (SELECT idOS FROM funOS WHERE cdOS >= 30000 "
                                 "AND cdOS < 100000)"));
        db().exec(QStringLiteral("DELETE FROM funOS WHERE cdOS >= 30000 AND cdOS < 100000"));
        QStringList comData, semData; // with an agreement, newest first
        const int total = caso.comData + caso.semData;
        {
            // Written oldest first (keys rise with the dates), those without a date last.
            exq::db::Transaction tx(db());
            for (int i = 0; i < total; ++i) {
                const int cd = primeiro + i;
                const bool semDataAqui = i >= caso.comData;
                const int os = r.ordem(
                    {.cdOS = cd,
                     .dtOS = semDataAqui ? QDateTime() : QDateTime(caso.desde, QTime(8, 0)).addSecs(3600LL * (i / 4)),
                     .idSolicitante = outro,
                     .idFalecido = homonimos[static_cast<qsizetype>(i) * (homonimos.size() - 1) / (total - 1)]});
                if (i % 5 == 2)
                    continue;
                for (int acordos = i % 10 == 1 ? 2 : 1; acordos > 0; --acordos)
                    db().exec(QStringLiteral("INSERT INTO funAcordoOS (idOS, dtAcordo, idStatusAcordo, vlDesconto) "
                                             "VALUES (:os, :dt, 1, 0)"),
                              {{":os", os}, {":dt", QDateTime(QDate(2024, 7, 1), QTime(8, 0))}});
                (semDataAqui ? semData : comData).prepend(QString::number(cd));
            }
            tx.commit();
        }
        primeiro += 1000;
        const QStringList esperadas = sqlite ? comData + semData : semData + comData;
        EXPECT_EQ(busca(false, LocalizaOSPor::NomeFalecido, QStringLiteral("homonimo"), true), esperadas) << rotulo;
        // On SQLite a name not yet common reads its persons first; a common one reads nothing
        // while its statements are made.
        const auto rodados = [&] {
            return exq::service_orders::MontaLocalizaOS(
                       db(),
                       {.comAcordo = true, .por = LocalizaOSPor::NomeFalecido, .texto = QStringLiteral("homonimo")})
                .rodados.size();
        };
        EXPECT_TRUE(!sqlite || rodados() > 0) << rotulo;
        const int comum = r.pessoa(QStringLiteral("Homônimo Comum"));
        EXPECT_EQ(busca(false, LocalizaOSPor::NomeFalecido, QStringLiteral("homonimo"), true), esperadas) << rotulo;
        EXPECT_TRUE(!sqlite || rodados() == 0) << rotulo;
        db().exec(QStringLiteral("DELETE FROM tbgPessoaFisica WHERE idPessoa = :p"), {{":p", comum}});
        db().exec(QStringLiteral("DELETE FROM tbgPessoa WHERE idPessoa = :p"), {{":p", comum}});
    }
}

// Among the orders with an agreement a rare name and a common one, each told so (on PostgreSQL) by
// a sample of the persons' names taken at the first search, and then each turned into the other
// while that sample is kept: the rare name given as many more persons as make a name common (the
// sample still tells it rare; its persons read come to the cap), the common one left to the few
// persons that have orders, the others renamed (the sample still tells it common). The rare name has more than a
// page of orders with an agreement behind the newest orders of another name: four to a date (the
// ties cross the page's end), three without a date, some with two agreements, some without one.
// Every case lists, in both steps, the orders with an agreement in the list's order.
TEST_P(LocalizaOS, ANameAmongTheOrdersWithAnAgreementTurnedRareOrCommonListsTheSameOrders)
{
    const int comuns = exq::service_orders::kNomesComunsLocalizaOS * 3 / 2;
    const QString insereNomes =
        QStringLiteral("WITH RECURSIVE N (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM N WHERE i < :n) "
                       "INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) SELECT :nome || CAST(i AS TEXT), 1 FROM N");
    db().exec(insereNomes, {{":n", comuns}, {":nome", QStringLiteral("Comum Pereira ")}});
    const bool postgres = engine() == exq::db::Engine::Postgres;
    exq::test::OSRows r(db());
    const int rara = r.pessoa(QStringLiteral("Ximena Raríssima"));
    const int outro = r.pessoa(QStringLiteral("Outro Nome"));
    maisNovasDeOutro(outro, false);
    const auto acordo = [&](int os) {
        db().exec(QStringLiteral("INSERT INTO funAcordoOS (idOS, dtAcordo, idStatusAcordo, vlDesconto) "
                                 "VALUES (:os, :dt, 1, 0)"),
                  {{":os", os}, {":dt", QDateTime(QDate(2024, 7, 1), QTime(8, 0))}});
    };
    QStringList comData, semData, comunsComAcordo; // newest first
    {
        exq::db::Transaction tx(db());
        const int ordens = 80;
        for (int i = 0; i < ordens; ++i) {
            const bool semDataAqui = i >= ordens - 3;
            const int os =
                r.ordem({.cdOS = 9000 + i,
                         .dtOS = semDataAqui ? QDateTime()
                                             : QDateTime(QDate(2020, 1, 1), QTime(8, 0)).addSecs(3600LL * (i / 4)),
                         .idSolicitante = rara,
                         .idFalecido = rara});
            if (i % 5 == 2)
                continue;
            for (int acordos = i % 10 == 1 ? 2 : 1; acordos > 0; --acordos)
                acordo(os);
            (semDataAqui ? semData : comData).prepend(QString::number(9000 + i));
        }
        // Orders of six persons of the common name, one in two with an agreement.
        exq::db::Query q(db(), QStringLiteral("SELECT idPessoa FROM tbgPessoa WHERE nmPessoa LIKE 'Comum Pereira %' "
                                              "ORDER BY idPessoa LIMIT 6"));
        for (int i = 0; q.next(); ++i) {
            const int pessoa = static_cast<int>(q.integer(QStringLiteral("idPessoa")));
            const int os = r.ordem({.cdOS = 8000 + i,
                                    .dtOS = QDateTime(QDate(2021, 3, 1 + i), QTime(8, 0)),
                                    .idSolicitante = pessoa,
                                    .idFalecido = pessoa});
            if (i % 2 == 0) {
                acordo(os);
                comunsComAcordo.prepend(QString::number(8000 + i));
            }
        }
        tx.commit();
    }
    // The sample reads how many persons the statistics count.
    db().exec(postgres ? QStringLiteral("ANALYZE tbgPessoa") : QStringLiteral("ANALYZE"));
    const QStringList raras = postgres ? semData + comData : comData + semData;
    // On PostgreSQL the statements run while the search is made: a name told rare reads its
    // persons, their orders and the page in one kept statement first; one told common reads
    // nothing.
    const auto primeiro = [&](const QString& texto) {
        const auto c = exq::service_orders::MontaLocalizaOS(
            db(), {.comAcordo = true, .por = LocalizaOSPor::NomeFalecido, .texto = texto});
        return c.rodados.isEmpty() ? QString() : c.rodados.first().sql;
    };
    const QString deUmaVez = QStringLiteral("WITH PE AS MATERIALIZED (");
    const struct {
        const char* quando;
        const char* texto;
        QStringList ordens;
        bool lidoDeUmaVez; // PostgreSQL: its persons read first in the kept statement
    } casos[] = {
        {"rare", "rarissima", raras, true},
        {"common", "comum pereira", comunsComAcordo, false},
        {"rare, first page", "XIMENA RAR", raras, true},
        {"nothing", "nenhum nome", {}, true},
    };
    const auto confere = [&](const char* quando, const char* textoUtf8, const QStringList& ordens, bool lido) {
        const QString texto = QString::fromUtf8(textoUtf8);
        const QString rotulo = QStringLiteral("%1: %2").arg(QString::fromUtf8(quando), texto);
        EXPECT_EQ(busca(false, LocalizaOSPor::NomeFalecido, texto, true), ordens) << rotulo;
        EXPECT_EQ(busca(false, LocalizaOSPor::NomeSolicitante, texto, true), ordens) << rotulo;
        if (postgres) {
            EXPECT_EQ(primeiro(texto).startsWith(deUmaVez), lido) << rotulo;
        }
    };
    for (const auto& caso : casos)
        confere(caso.quando, caso.texto, caso.ordens, caso.lidoDeUmaVez);
    // The rare name becomes common, the common one rare; the sample is the one taken above.
    db().exec(insereNomes,
              {{":n", exq::service_orders::kNomesComunsLocalizaOS}, {":nome", QStringLiteral("Raríssima Homônima ")}});
    db().exec(QStringLiteral("UPDATE tbgPessoa SET nmPessoa = 'Outra Pessoa' WHERE nmPessoa LIKE 'Comum Pereira %' "
                             "AND NOT EXISTS (SELECT 1 FROM funOS OS WHERE OS.idPessoaFalecida = tbgPessoa.idPessoa)"));
    confere("rare turned common", "rarissima", raras, true);
    confere("common turned rare", "comum pereira", comunsComAcordo, false);
}

// Texts shorter than a trigram, read through the index of the characters each name holds as a
// longer text is through its trigrams, or walked when most names hold them: one character and two
// that few names hold, two that one person fewer than a common name's holds and then as many, and
// a letter nearly every name holds. Their orders sit behind more of another name than the walk
// for the first page reads. The first page and the rest list what the whole statement lists, in
// its order: among all orders, among those with an agreement, and the sales.
TEST_P(LocalizaOS, ShortTextsListTheRowsOfTheWholeStatementRareOrCommon)
{
    const QList<int> homonimos = quaseComuns();
    exq::test::OSRows r(db());
    const int outro = r.pessoa(QStringLiteral("Outro Nome"));
    const int kwame = r.pessoa(QStringLiteral("Kwame Asante"));
    // 60 orders of persons spread over the homonyms' keys and 55 of Kwame's, in turns, an hour
    // apart, one in three with an agreement; a sale of each of Kwame's; newer orders and sales of
    // the other name.
    QStringList doHomonimo, doKwame, comAcordoHomonimo, comAcordoKwame, vendasKwame; // newest first
    {
        exq::db::Transaction tx(db());
        for (int i = 0; i < 115; ++i) {
            const bool homonimo = i % 2 == 0 || i >= 110;
            const int falecido =
                homonimo ? homonimos[static_cast<qsizetype>(doHomonimo.size()) * (homonimos.size() - 1) / 59] : kwame;
            const QDateTime quando = QDateTime(QDate(2020, 1, 1), QTime(8, 0)).addSecs(3600LL * i);
            const int os = r.ordem({.cdOS = 9000 + i, .dtOS = quando, .idSolicitante = outro, .idFalecido = falecido});
            const QString cd = QString::number(9000 + i);
            (homonimo ? doHomonimo : doKwame).prepend(cd);
            if (i % 3 == 0) {
                db().exec(QStringLiteral("INSERT INTO funAcordoOS (idOS, dtAcordo, idStatusAcordo, vlDesconto) "
                                         "VALUES (:os, :dt, 1, 0)"),
                          {{":os", os}, {":dt", quando}});
                (homonimo ? comAcordoHomonimo : comAcordoKwame).prepend(cd);
            }
            if (!homonimo) {
                venda(cd, quando, kwame, 0);
                vendasKwame.prepend(cd);
            }
        }
        tx.commit();
    }
    maisNovasDeOutro(outro, true);
    const struct {
        const char* texto;
        QStringList ordens, comAcordo, vendas; // empty: the cap's worth, as the whole statement
    } casos[] = {
        {"K", doKwame, comAcordoKwame, vendasKwame},
        {"wá", doKwame, comAcordoKwame, vendasKwame},
        {"hô", doHomonimo, comAcordoHomonimo, {}},
        {"o", {}, {}, {}},
    };
    const auto confere = [&](const char* quando) {
        for (const auto& caso : casos) {
            const QString texto = QString::fromUtf8(caso.texto);
            const QStringList ordens = busca(false, LocalizaOSPor::NomeFalecido, texto);
            const QStringList comAcordo = busca(false, LocalizaOSPor::NomeFalecido, texto, true);
            const QStringList vendas = busca(true, LocalizaOSPor::NomeSolicitante, texto);
            if (caso.ordens.isEmpty()) {
                EXPECT_EQ(ordens.size(), exq::service_orders::kLimiteLocalizaOS) << quando << caso.texto;
                continue;
            }
            EXPECT_EQ(ordens, caso.ordens) << quando << caso.texto;
            EXPECT_EQ(comAcordo, caso.comAcordo) << quando << caso.texto;
            EXPECT_EQ(vendas, caso.vendas) << quando << caso.texto;
        }
    };
    confere("below a common name: ");

    // The dialog lists the homonyms' rows, those after the first page read by their keys;
    // searched again with another text, the list runs that statement again as it kept it,
    // planned once. Kwame's rows, a name the persons' sample tells rare on PostgreSQL, are read
    // whole with his persons: the grid shows them all at once, with no rest to read.
    const auto restantes = [&] {
        QMap<QString, QString> lidas;
        if (engine() != exq::db::Engine::Postgres)
            return lidas;
        exq::db::Query q(db(), QStringLiteral("SELECT name, generic_plans, custom_plans FROM pg_prepared_statements "
                                              "WHERE strpos(statement, 'LIMIT 950') > 0"));
        while (q.next())
            lidas.insert(q.text(QStringLiteral("name")),
                         QStringLiteral("%1/%2").arg(q.text(QStringLiteral("generic_plans")),
                                                     q.text(QStringLiteral("custom_plans"))));
        return lidas;
    };
    {
        const QMap<QString, QString> antes = restantes();
        dialogs();
        TfrmLocalizaOS tela;
        tela.show();
        for (const char* texto : {"hô", "HOMÔN"}) {
            procura(tela, LocalizaOSPor::NomeFalecido, QString::fromUtf8(texto));
            EXPECT_EQ(tela.qry->rowCount(), exq::frames::ListaEmEtapas::PrimeiraPagina) << texto;
            esperaLista(tela);
            EXPECT_EQ(listadas(tela), doHomonimo) << texto;
        }
        QMap<QString, QString> novas = restantes();
        for (const QString& nome : antes.keys())
            novas.remove(nome);
        if (engine() == exq::db::Engine::Postgres) {
            EXPECT_EQ(novas.values(), QStringList{QStringLiteral("2/0")});
        }
        for (const char* texto : {"K", "wá"}) {
            procura(tela, LocalizaOSPor::NomeFalecido, QString::fromUtf8(texto));
            if (engine() == exq::db::Engine::Postgres) {
                EXPECT_TRUE(tela.etapas->Completa()) << texto;
            }
            esperaLista(tela);
            EXPECT_EQ(listadas(tela), doKwame) << texto;
        }
    }

    r.pessoa(QStringLiteral("Homônimo Comum"));
    confere("a common name: ");
}

// A broad search: the grid shows its first page at once, the rest when the window is idle: then
// every row of the statement, in its order, the row the user moved to with the keyboard still
// current and Enter on it closing with it.
TEST_P(LocalizaOS, ABroadSearchShowsItsFirstPageThenEveryRowInOrder)
{
    muitasOrdens();
    const QStringList todas = busca(false, LocalizaOSPor::NomeFalecido, QStringLiteral("silva rep"));
    ASSERT_EQ(todas.size(), exq::service_orders::kLimiteLocalizaOS);
    dialogs();
    TfrmLocalizaOS tela;
    tela.show();
    QApplication::processEvents();
    procura(tela, LocalizaOSPor::NomeFalecido, QStringLiteral("silva rep"));
    const int pagina = exq::frames::ListaEmEtapas::PrimeiraPagina;
    EXPECT_FALSE(tela.etapas->Completa());
    EXPECT_EQ(listadas(tela), todas.mid(0, pagina));
    EXPECT_EQ(tela.dbg->currentIndex().row(), 0);
    EXPECT_TRUE(dialogs().messages().isEmpty());

    QKeyEvent abaixo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    for (int i = 0; i < 3; ++i)
        QApplication::sendEvent(tela.dbg, &abaixo);
    EXPECT_EQ(tela.qry->RecNo(), 3);
    esperaLista(tela);
    EXPECT_EQ(listadas(tela), todas);
    EXPECT_EQ(tela.dbg->currentIndex().row(), 3);
    EXPECT_TRUE(tela.dbg->hasFocus());

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_TRUE(tela.FormKeyDown(&enter));
    EXPECT_EQ(tela.result(), mrOk);
    EXPECT_EQ(tela.qry->FieldByName(QStringLiteral("cdOS")).toString(), todas[3]);
}

// A search that lists as many rows as the one before (its rest still to come) shows the grid
// from its first row, current and selected, though the grid was scrolled away from it and
// another row was current.
TEST_P(LocalizaOS, ASearchOfAsManyRowsShowsTheGridFromItsFirstRow)
{
    muitasOrdens();
    const QStringList todas = busca(false, LocalizaOSPor::NomeFalecido, QStringLiteral("silva rep"));
    dialogs();
    TfrmLocalizaOS tela;
    tela.resize(760, 300);
    tela.show();
    QApplication::processEvents();
    const int pagina = exq::frames::ListaEmEtapas::PrimeiraPagina;
    for (const int primeiraAtual : {1, 0}) {
        SCOPED_TRACE(primeiraAtual);
        procura(tela, LocalizaOSPor::NomeFalecido, QStringLiteral("silva rep"));
        ASSERT_EQ(tela.qry->rowCount(), pagina);
        if (!primeiraAtual)
            tela.dbg->selectRow(7);
        tela.dbg->verticalScrollBar()->setValue(tela.dbg->verticalScrollBar()->maximum());
        ASSERT_GT(tela.dbg->verticalScrollBar()->value(), 0);
        procura(tela, LocalizaOSPor::NomeFalecido, QStringLiteral("silva rep"));
        EXPECT_EQ(listadas(tela), todas.mid(0, pagina));
        EXPECT_EQ(tela.dbg->verticalScrollBar()->value(), 0);
        EXPECT_EQ(tela.dbg->currentIndex().row(), 0);
        ASSERT_EQ(tela.dbg->selectionModel()->selectedRows().size(), 1);
        EXPECT_EQ(tela.dbg->selectionModel()->selectedRows().first().row(), 0);
        EXPECT_EQ(tela.qry->FieldByName(QStringLiteral("cdOS")).toString(), todas.first());
        EXPECT_TRUE(tela.dbg->hasFocus());
    }
    esperaLista(tela);
    EXPECT_EQ(listadas(tela), todas);
}

// OK on a row of the first page, before the rest arrives, closes with that row; the callers get
// it, and the rest read afterwards leaves it current.
TEST_P(LocalizaOS, OKOnARowOfTheFirstPage)
{
    muitasOrdens();
    const QStringList todas = busca(false, LocalizaOSPor::NomeFalecido, QStringLiteral("silva rep"));
    dialogs();
    {
        TfrmLocalizaOS tela;
        tela.show();
        QApplication::processEvents();
        procura(tela, LocalizaOSPor::NomeFalecido, QStringLiteral("silva rep"));
        ASSERT_FALSE(tela.etapas->Completa());
        tela.dbg->selectRow(7);
        tela.BtnOKClick();
        EXPECT_EQ(tela.result(), mrOk);
        EXPECT_EQ(tela.qry->FieldByName(QStringLiteral("cdOS")).toString(), todas[7]);
        esperaLista(tela);
        EXPECT_EQ(tela.qry->rowCount(), exq::service_orders::kLimiteLocalizaOS);
        EXPECT_EQ(tela.qry->FieldByName(QStringLiteral("cdOS")).toString(), todas[7]);
    }

    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* tela = qobject_cast<TfrmLocalizaOS*>(w); tela && tela->isVisible()) {
                procura(*tela, LocalizaOSPor::NomeFalecido, QStringLiteral("silva rep"));
                EXPECT_FALSE(tela->etapas->Completa());
                tela->dbg->selectRow(12);
                tela->BtnOKClick();
                if (tela->isVisible())
                    tela->BtnCancelarClick();
            }
    });
    const auto os = exq::service_orders::LocalizaOS(false, nullptr);
    ASSERT_TRUE(os.has_value());
    EXPECT_EQ(QString::number(os->cdOS), todas[12]);
}

// The two steps list every row of the whole statement once, in its order: a page less one, a
// page, a page and one, the cap and the cap and one; seven rows to a date, so that the page's
// last row ties with rows on both sides of its end; and rows without a date where the page ends
// (they sort last on SQLite, first on PostgreSQL: thirty dated and sixty without put the page's
// end among them on both). Orders and sales; the sales of a page (read in one step, no rest)
// and past the cap too, whose keys SQLite reads once for both steps: the grid holds the cap's
// rows once, the rest repeating none of the page's.
TEST_P(LocalizaOS, TheTwoStepsListEveryRowOnceInOrder)
{
    const struct {
        bool venda;
        int linhas;
        int semData;
    } casos[] = {
        {false, 49, 0},  {false, 50, 0}, {false, 51, 0}, {false, 1000, 0}, {false, 1001, 0},
        {false, 90, 60}, {true, 50, 0},  {true, 51, 0},  {true, 90, 60},   {true, 1001, 0},
    };
    exq::test::OSRows r(db());
    dialogs();
    TfrmLocalizaOS tela;
    tela.show();
    QApplication::processEvents();
    const QDateTime inicio(QDate(2023, 3, 1), QTime(12, 0));
    int codigo = 20000;
    char letra = 'A';
    for (const auto& caso : casos) {
        const QString nome = QStringLiteral("Empate %1 %2").arg(caso.venda ? "Venda" : "Ordem").arg(QChar(letra++));
        const int pessoa = r.pessoa(nome);
        exq::db::Transaction tx(db());
        for (int i = 0; i < caso.linhas; ++i) {
            const QDateTime quando = i < caso.linhas - caso.semData ? inicio.addSecs(-3600LL * (i / 7)) : QDateTime();
            if (caso.venda)
                venda(QString::number(codigo), quando, pessoa, 0);
            else
                r.ordem({.cdOS = codigo, .dtOS = quando, .idSolicitante = pessoa, .idFalecido = pessoa});
            ++codigo;
        }
        tx.commit();
        const QString rotulo =
            QStringLiteral("%1, %2 rows, %3 without a date").arg(nome).arg(caso.linhas).arg(caso.semData);
        const QStringList todas = busca(caso.venda, LocalizaOSPor::NomeSolicitante, nome);
        ASSERT_EQ(todas.size(), std::min(caso.linhas, exq::service_orders::kLimiteLocalizaOS)) << rotulo;
        EXPECT_EQ(QSet<QString>(todas.begin(), todas.end()).size(), todas.size()) << rotulo;
        tela.rgExequorio->setItemIndex(caso.venda ? 1 : 0);
        procura(tela, LocalizaOSPor::NomeSolicitante, nome);
        esperaLista(tela);
        EXPECT_EQ(listadas(tela, caso.venda ? QStringLiteral("cdVenda") : QStringLiteral("cdOS")), todas) << rotulo;
        EXPECT_EQ(tela.dbg->currentIndex().row(), 0) << rotulo;
    }
}

// A contract, a CPF, a CNPJ and a name of more than a page of rows: the first page and then the
// rest after its last row list every row of the whole statement, in its order, among every order,
// the orders with an agreement (some have none, some two) and the sales. The page's last row has
// a date in one case and none in the others, on both engines (rows without a date sort last on
// SQLite, first on PostgreSQL); four rows share each date, so ties cross the page's end.
TEST_P(LocalizaOS, ACodeADocumentOrANameOfMoreThanAPageIsListedWholeInTwoSteps)
{
    const struct {
        int comData;
        int semData;
    } casos[] = {{80, 0}, {20, 60}, {30, 40}};
    const bool sqlite = engine() == exq::db::Engine::Sqlite;
    exq::test::OSRows r(db());
    int codigo = 40000;
    int n = 0;
    for (const auto& caso : casos) {
        ++n;
        const QString nome = QStringLiteral("Documento Cheio %1").arg(n);
        const QString cpfDele = QStringLiteral("3000000000%1").arg(n);
        const QString cnpjDela = QStringLiteral("4455566600010%1").arg(n);
        const QString codigoDoContrato = QStringLiteral("CHEIO-%1").arg(n);
        const int pessoa = r.pessoa(nome);
        cpf(pessoa, cpfDele);
        const int empresa = r.pessoa(QStringLiteral("Empresa Cheia %1").arg(n), false);
        db().exec(QStringLiteral("UPDATE tbgPessoaJuridica SET cdCNPJ = :c WHERE idPessoa = :p"),
                  {{":c", cnpjDela}, {":p", empresa}});
        const int contrato = r.contrato(codigoDoContrato);
        // Each list newest first: the rows with a date, then those without (SQLite).
        QStringList ordens[2], comAcordo[2], vendas[2], daEmpresa[2];
        {
            // Written oldest first (keys rise with the dates), those without a date last.
            exq::db::Transaction tx(db());
            const int total = caso.comData + caso.semData;
            for (int i = 0; i < total; ++i) {
                const bool semData = i >= caso.comData;
                const QDateTime quando =
                    semData ? QDateTime() : QDateTime(QDate(2022, 6, 1), QTime(8, 0)).addSecs(3600LL * (i / 4));
                const int os = r.ordem({.cdOS = codigo,
                                        .dtOS = quando,
                                        .idSolicitante = pessoa,
                                        .idFalecido = empresa,
                                        .idContrato = contrato});
                ordens[semData].prepend(QString::number(codigo));
                if (i % 5 != 2) {
                    for (int acordos = i % 10 == 1 ? 2 : 1; acordos > 0; --acordos)
                        db().exec(QStringLiteral("INSERT INTO funAcordoOS (idOS, dtAcordo, idStatusAcordo, vlDesconto) "
                                                 "VALUES (:os, :dt, 1, 0)"),
                                  {{":os", os}, {":dt", QDateTime(QDate(2024, 7, 1), QTime(8, 0))}});
                    comAcordo[semData].prepend(QString::number(codigo));
                }
                r.ordem({.cdOS = codigo + 1, .dtOS = quando, .idSolicitante = empresa, .idFalecido = pessoa});
                daEmpresa[semData].prepend(QString::number(codigo + 1));
                venda(QString::number(codigo), quando, pessoa, 0);
                vendas[semData].prepend(QString::number(codigo));
                codigo += 2;
            }
            tx.commit();
        }
        const auto naOrdem = [&](const QStringList(&lista)[2]) {
            return sqlite ? lista[0] + lista[1] : lista[1] + lista[0];
        };
        const QString rotulo = QStringLiteral("%1 with a date, %2 without").arg(caso.comData).arg(caso.semData);
        EXPECT_EQ(busca(false, LocalizaOSPor::CodigoContrato, codigoDoContrato), naOrdem(ordens)) << rotulo;
        EXPECT_EQ(busca(false, LocalizaOSPor::CPFSolicitante, cpfDele), naOrdem(ordens)) << rotulo;
        EXPECT_EQ(busca(false, LocalizaOSPor::CNPJSolicitante, cnpjDela), naOrdem(daEmpresa)) << rotulo;
        EXPECT_EQ(busca(false, LocalizaOSPor::NomeSolicitante, nome), naOrdem(ordens)) << rotulo;
        EXPECT_EQ(busca(false, LocalizaOSPor::CodigoContrato, codigoDoContrato, true), naOrdem(comAcordo)) << rotulo;
        EXPECT_EQ(busca(false, LocalizaOSPor::CPFSolicitante, cpfDele, true), naOrdem(comAcordo)) << rotulo;
        EXPECT_EQ(busca(false, LocalizaOSPor::NomeSolicitante, nome, true), naOrdem(comAcordo)) << rotulo;
        EXPECT_EQ(busca(true, LocalizaOSPor::CPFSolicitante, cpfDele), naOrdem(vendas)) << rotulo;
        EXPECT_EQ(busca(true, LocalizaOSPor::NomeSolicitante, nome), naOrdem(vendas)) << rotulo;
    }
}

// A search started while the list of the one before is still filling shows its own rows alone:
// the older rest is dropped, as it is when the mode changes.
TEST_P(LocalizaOS, ASearchStartedWhileTheListFillsDoesNotMixRows)
{
    muitasOrdens();
    const QStringList pares = busca(false, LocalizaOSPor::NomeSolicitante, QStringLiteral("solicitante par"));
    ASSERT_GT(pares.size(), exq::frames::ListaEmEtapas::PrimeiraPagina);
    dialogs();
    TfrmLocalizaOS tela;
    tela.show();
    QApplication::processEvents();
    QSignalSpy completada(tela.etapas, &exq::frames::ListaEmEtapas::Completada);

    procura(tela, LocalizaOSPor::NomeFalecido, QStringLiteral("silva rep"));
    procura(tela, LocalizaOSPor::NomeSolicitante, QStringLiteral("solicitante par"));
    esperaLista(tela);
    EXPECT_EQ(listadas(tela), pares);
    QApplication::processEvents();
    EXPECT_EQ(completada.count(), 1);

    procura(tela, LocalizaOSPor::NomeFalecido, QStringLiteral("silva rep"));
    procura(tela, LocalizaOSPor::NomeFalecido, QStringLiteral("conceicao"));
    EXPECT_TRUE(tela.etapas->Completa());
    QApplication::processEvents();
    EXPECT_EQ(listadas(tela), (QStringList{QStringLiteral("102"), QStringLiteral("101")}));
    EXPECT_EQ(completada.count(), 1);

    // A search of nothing, and the mode changed, empty the list for good.
    procura(tela, LocalizaOSPor::NomeFalecido, QStringLiteral("silva rep"));
    procura(tela, LocalizaOSPor::NomeFalecido, QStringLiteral("ninguém"));
    QApplication::processEvents();
    EXPECT_EQ(tela.qry->rowCount(), 0);
    procura(tela, LocalizaOSPor::NomeFalecido, QStringLiteral("silva rep"));
    tela.rgExequorio->setItemIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(tela.qry->rowCount(), 0);
    EXPECT_TRUE(tela.etapas->Completa());
    EXPECT_EQ(completada.count(), 1);
}

} // namespace

EXQ_INSTANTIATE_DB_TEST(LocalizaOS);
