// A grid's list read in two steps, on both engines: the first page at once, the whole list when
// the window thread is idle, the current row kept on its record and the scroll where it was,
// and a list opened again or closed meanwhile never taking the rows of the step it dropped.
#include "core/frames/ListaEmEtapas.h"
#include "core/frames/QueryLista.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/EsperaAte.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlField>
#include <QSqlRecord>
#include <QTableView>
#include <chrono>
#include <memory>

using exq::frames::ListaEmEtapas;

namespace {

class ListaEmDuasEtapas : public exq::test::SessionTest {
protected:
    static constexpr int kLinhas = 120;

    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        db().exec(QStringLiteral("CREATE TABLE tmpEtapas (id INTEGER NOT NULL PRIMARY KEY, nm VARCHAR(20))"));
        exq::db::Transaction tx(db());
        for (int i = 1; i <= kLinhas; ++i)
            insere(i);
        tx.commit();
        lista_ = std::make_unique<TQueryLista>();
        grade_ = std::make_unique<QTableView>();
        grade_->setModel(lista_.get());
        grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
        grade_->setSelectionMode(QAbstractItemView::SingleSelection);
        QObject::connect(grade_->selectionModel(), &QItemSelectionModel::currentRowChanged, lista_.get(),
                         [this](const QModelIndex& atual) { lista_->setRecNo(atual.row()); });
        etapas_ = new ListaEmEtapas(grade_.get(), lista_.get());
        grade_->resize(300, 200);
        grade_->show();
    }

    // The grid and its list's statement go before the connection does.
    void TearDown() override
    {
        grade_.reset();
        lista_.reset();
        SessionTest::TearDown();
    }

    void insere(int id)
    {
        db().exec(QStringLiteral("INSERT INTO tmpEtapas (id, nm) VALUES (:id, :nm)"),
                  {{":id", id}, {":nm", QStringLiteral("linha %1").arg(id)}});
    }

    // Every row with an id at most `ate`, highest first, at most `limite`: its first page, then
    // the rows after the page's last id.
    void abre(int ate, int limite = TQueryLista::LimiteMaximo)
    {
        const QString pagina =
            QStringLiteral("SELECT id, nm FROM tmpEtapas WHERE id <= :ate ORDER BY id DESC LIMIT %1");
        etapas_->Abre({pagina.arg(ListaEmEtapas::LinhasDaPagina(limite)), {{":ate", ate}}}, limite,
                      restante(ate, limite));
    }

    static ListaEmEtapas::Restante restante(int ate, int limite)
    {
        return [ate, limite](const QSqlRecord& ultima) {
            return exq::reports::ComandoSql{QStringLiteral("SELECT id, nm FROM tmpEtapas WHERE id <= :ate AND id < "
                                                           ":ultima ORDER BY id DESC LIMIT %1")
                                                .arg(ListaEmEtapas::LinhasDoRestante(limite)),
                                            {{":ate", ate}, {":ultima", ultima.value(QStringLiteral("id"))}}};
        };
    }

    // As abre, the first page's rows read by another statement with a column more, and given to
    // the list with the list's columns.
    void abreLidas(int ate, int limite = TQueryLista::LimiteMaximo)
    {
        exq::db::Query q(db(),
                         QStringLiteral("SELECT id, nm, 'outra' AS outra FROM tmpEtapas WHERE id <= :ate "
                                        "ORDER BY id DESC LIMIT %1")
                             .arg(ListaEmEtapas::LinhasDaPagina(limite)),
                         {{":ate", ate}});
        exq::db::ReadRows pagina;
        pagina.columns.append(q.record().field(0));
        pagina.columns.append(q.record().field(1));
        while (q.next())
            pagina.rows << QVariantList{q.value(0), q.value(1)};
        etapas_->Abre(pagina, limite, restante(ate, limite));
    }

    QList<int> ids() const
    {
        QList<int> r;
        for (int i = 0; i < lista_->rowCount(); ++i)
            r << lista_->value(i, QStringLiteral("id")).toInt();
        return r;
    }

    static QList<int> decrescentes(int de, int quantos)
    {
        QList<int> r;
        for (int i = 0; i < quantos; ++i)
            r << de - i;
        return r;
    }

    // Runs the window thread until the list holds every row (a few seconds at most).
    void esperaCompleta() const
    {
        exq::test::EsperaAte([this] { return etapas_->Completa(); }, QStringLiteral("the list's every row"),
                             std::chrono::seconds(5));
    }

    std::unique_ptr<TQueryLista> lista_;
    std::unique_ptr<QTableView> grade_;
    ListaEmEtapas* etapas_ = nullptr;
};

TEST_P(ListaEmDuasEtapas, TheFirstPageAtOnceThenEveryRowInOrder)
{
    QSignalSpy completada(etapas_, &ListaEmEtapas::Completada);
    abre(kLinhas);
    EXPECT_TRUE(lista_->Active());
    EXPECT_FALSE(etapas_->Completa());
    EXPECT_EQ(ids(), decrescentes(kLinhas, ListaEmEtapas::PrimeiraPagina));
    EXPECT_EQ(lista_->RecNo(), 0);
    esperaCompleta();
    EXPECT_EQ(completada.count(), 1);
    EXPECT_EQ(ids(), decrescentes(kLinhas, kLinhas));
    EXPECT_EQ(lista_->RecNo(), 0);

    // A page that is not full holds every row: no second step.
    abre(7);
    EXPECT_TRUE(etapas_->Completa());
    EXPECT_EQ(ids(), decrescentes(7, 7));

    // A list capped at a page or less is read at once; the cap holds in both steps.
    abre(kLinhas, 10);
    EXPECT_TRUE(etapas_->Completa());
    EXPECT_EQ(ids(), decrescentes(kLinhas, 10));
    abre(kLinhas, 70);
    esperaCompleta();
    EXPECT_EQ(ids(), decrescentes(kLinhas, 70));
    EXPECT_EQ(completada.count(), 2);

    // A full page leaves a second step that finds nothing after it; a page and one, that one.
    abre(ListaEmEtapas::PrimeiraPagina);
    EXPECT_FALSE(etapas_->Completa());
    esperaCompleta();
    EXPECT_EQ(ids(), decrescentes(ListaEmEtapas::PrimeiraPagina, ListaEmEtapas::PrimeiraPagina));
    abre(ListaEmEtapas::PrimeiraPagina + 1);
    esperaCompleta();
    EXPECT_EQ(ids(), decrescentes(ListaEmEtapas::PrimeiraPagina + 1, ListaEmEtapas::PrimeiraPagina + 1));
    EXPECT_EQ(completada.count(), 4);
}

// A first page read by another statement, given to the list: the list is the one its own
// statement would open, its columns named, formatted and read by their fields; a full page
// leaves the rest to the second step, which adds every row after it in order; a page not full,
// or empty, is the whole list. A statement opened afterwards shows its own columns.
TEST_P(ListaEmDuasEtapas, APageAlreadyReadOpensTheListAsItsStatementWould)
{
    lista_->setFormatter(QStringLiteral("nm"), [](const QVariant& v) { return v.toString().toUpper(); });
    QSignalSpy resets(lista_.get(), &QAbstractItemModel::modelReset);
    abreLidas(kLinhas);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_TRUE(lista_->Active());
    EXPECT_FALSE(etapas_->Completa());
    EXPECT_EQ(ids(), decrescentes(kLinhas, ListaEmEtapas::PrimeiraPagina));
    EXPECT_EQ(lista_->columnCount(), 2);
    EXPECT_EQ(lista_->columnOf(QStringLiteral("NM")), 1);
    EXPECT_EQ(lista_->headerData(1, Qt::Horizontal).toString().toLower(), QStringLiteral("nm"));
    EXPECT_EQ(lista_->RecNo(), 0);
    EXPECT_EQ(lista_->FieldByName(QStringLiteral("nm")).toString(), QStringLiteral("linha %1").arg(kLinhas));
    EXPECT_EQ(lista_->data(lista_->index(0, 1)).toString(), QStringLiteral("LINHA %1").arg(kLinhas));
    lista_->setHeaderData(1, Qt::Horizontal, QStringLiteral("Nome"));
    EXPECT_EQ(lista_->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    grade_->selectRow(3);
    esperaCompleta();
    EXPECT_EQ(ids(), decrescentes(kLinhas, kLinhas));
    EXPECT_EQ(lista_->RecNo(), 3);
    EXPECT_EQ(lista_->record(kLinhas - 1).value(QStringLiteral("nm")).toString(), QStringLiteral("linha 1"));
    EXPECT_EQ(lista_->data(lista_->index(kLinhas - 1, 1)).toString(), QStringLiteral("LINHA 1"));

    abreLidas(7);
    EXPECT_TRUE(etapas_->Completa());
    EXPECT_EQ(ids(), decrescentes(7, 7));
    abreLidas(0);
    EXPECT_TRUE(etapas_->Completa());
    EXPECT_TRUE(lista_->Active());
    EXPECT_TRUE(lista_->IsEmpty());
    EXPECT_EQ(lista_->RecNo(), -1);
    EXPECT_EQ(lista_->columnCount(), 2);

    lista_->Clear();
    lista_->Add(QStringLiteral("SELECT id FROM tmpEtapas WHERE id <= 3 ORDER BY id"));
    lista_->Open();
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(lista_->columnCount(), 1);
    abreLidas(kLinhas);
    lista_->Close();
    EXPECT_EQ(lista_->rowCount(), 0);
    EXPECT_EQ(lista_->columnCount(), 0);
    EXPECT_TRUE(etapas_->Completa());
}

// The grid's current row stays on its record and its scroll where it was when the rest
// arrives: its rows are added after the page's, the list is not read again. Rows another
// station wrote between the two steps: one that sorts before the page's last row stays out (the
// page never shifts, no row comes twice), one after it comes in its place.
TEST_P(ListaEmDuasEtapas, TheCurrentRowStaysOnItsRecord)
{
    QSignalSpy resets(lista_.get(), &QAbstractItemModel::modelReset);
    abre(kLinhas + 1);
    grade_->selectRow(40);
    QApplication::processEvents();
    const int rolagem = grade_->verticalScrollBar()->value();
    EXPECT_GT(rolagem, 0);
    esperaCompleta();
    EXPECT_EQ(lista_->rowCount(), kLinhas);
    EXPECT_EQ(grade_->currentIndex().row(), 40);
    EXPECT_EQ(lista_->RecNo(), 40);
    EXPECT_EQ(grade_->verticalScrollBar()->value(), rolagem);
    EXPECT_EQ(resets.count(), 1);

    db().exec(QStringLiteral("DELETE FROM tmpEtapas WHERE id = 30"));
    abre(kLinhas + 1);
    grade_->selectRow(5);
    insere(kLinhas + 1);
    insere(30);
    insere(0);
    etapas_->LerRestante();
    QList<int> esperadas = decrescentes(kLinhas, kLinhas);
    esperadas << 0;
    EXPECT_EQ(ids(), esperadas);
    EXPECT_EQ(lista_->RecNo(), 5);
    EXPECT_EQ(grade_->currentIndex().row(), 5);
    EXPECT_EQ(lista_->FieldByName(QStringLiteral("id")).toInt(), kLinhas - 5);
}

// A list opened again or closed while its rest is pending drops that step: its rows never
// reach the list.
TEST_P(ListaEmDuasEtapas, AListOpenedAgainOrClosedDropsThePendingStep)
{
    QSignalSpy completada(etapas_, &ListaEmEtapas::Completada);
    abre(kLinhas);
    abre(60);
    abre(9);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(ids(), decrescentes(9, 9));
    EXPECT_EQ(completada.count(), 0);

    abre(kLinhas);
    lista_->Close();
    EXPECT_TRUE(etapas_->Completa());
    QApplication::processEvents();
    EXPECT_EQ(lista_->rowCount(), 0);

    // The list opened by other means.
    abre(kLinhas);
    lista_->Clear();
    lista_->Add(QStringLiteral("SELECT id, nm FROM tmpEtapas WHERE id <= 3 ORDER BY id"));
    lista_->Open();
    QApplication::processEvents();
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(completada.count(), 0);

    // Rows given to the list by other means under the columns shown.
    abreLidas(kLinhas);
    exq::db::ReadRows outras;
    outras.columns = lista_->record();
    outras.rows << QVariantList{7, QStringLiteral("linha 7")};
    lista_->Mostra(outras);
    EXPECT_TRUE(etapas_->Completa());
    QApplication::processEvents();
    EXPECT_EQ(ids(), QList<int>{7});
    EXPECT_EQ(completada.count(), 0);
}

// A list ordered in steps whose rows fit its first page, opened again on as many rows (a registry
// refreshed after a change): the grid shows no other row current or selected than the one the
// list answers for.
TEST_P(ListaEmDuasEtapas, AListOpenedAgainOnAsManyRowsAnswersForTheRowTheGridShows)
{
    lista_->Clear();
    lista_->Add(QStringLiteral("SELECT id, nm FROM tmpEtapas WHERE id <= 30"));
    lista_->OrdenaEmEtapas(QString(), QStringLiteral("id"));
    lista_->Open();
    QApplication::processEvents();
    ASSERT_EQ(lista_->rowCount(), 30);
    grade_->selectRow(12);
    ASSERT_EQ(lista_->RecNo(), 12);
    lista_->Open();
    QApplication::processEvents();
    ASSERT_EQ(lista_->rowCount(), 30);
    const QModelIndex atual = grade_->currentIndex();
    if (atual.isValid()) {
        EXPECT_EQ(atual.row(), lista_->RecNo());
    }
    for (const QModelIndex& selecionada : grade_->selectionModel()->selectedRows())
        EXPECT_EQ(selecionada.row(), lista_->RecNo());
}

// A page already read of as many rows under the same columns takes the places of the rows shown
// when the grid is on the first row or none, which a reset would leave the list on: the grid
// keeps that row and is not reset. A grid on another row gets the rows in one reset, and in
// every case the list answers for the row the grid shows.
TEST_P(ListaEmDuasEtapas, APageAlreadyReadOfAsManyRowsTakesThePlacesOfThoseShownWhenTheGridIsOnTheFirst)
{
    const struct {
        const char* quando;
        int linhaDaGrade; // -1: none current
        int ate;          // the second page's rows: those with an id at most this
        bool noLugar;
    } casos[] = {
        {"on the first row", 0, 20, true},
        {"on no row", -1, 20, true},
        {"on the fourth row", 3, 20, false},
        {"on the first row, fewer rows", 0, 5, false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.quando);
        // Pages of ten rows at most, with no rest.
        abreLidas(10, 10);
        ASSERT_EQ(lista_->rowCount(), 10);
        if (caso.linhaDaGrade >= 0)
            grade_->selectRow(caso.linhaDaGrade);
        else
            grade_->selectionModel()->clear();
        QSignalSpy resets(lista_.get(), &QAbstractItemModel::modelReset);
        QSignalSpy mudancas(lista_.get(), &QAbstractItemModel::dataChanged);
        abreLidas(caso.ate, 10);
        EXPECT_EQ(resets.count(), caso.noLugar ? 0 : 1);
        EXPECT_EQ(mudancas.count(), caso.noLugar ? 1 : 0);
        EXPECT_EQ(ids(), decrescentes(caso.ate, std::min(caso.ate, 10))) << "the new rows, whichever way they came";
        EXPECT_EQ(lista_->RecNo(), 0);
        EXPECT_EQ(lista_->FieldByName(QStringLiteral("id")).toInt(), caso.ate);
        const QModelIndex atual = grade_->currentIndex();
        if (atual.isValid()) {
            EXPECT_EQ(atual.row(), lista_->RecNo());
        }
        for (const QModelIndex& selecionada : grade_->selectionModel()->selectedRows())
            EXPECT_EQ(selecionada.row(), lista_->RecNo());
        if (caso.noLugar) {
            EXPECT_EQ(atual.isValid(), caso.linhaDaGrade == 0) << "the grid stays where it was";
        }
        lista_->Close();
    }
}

} // namespace

EXQ_INSTANTIATE_DB_TEST(ListaEmDuasEtapas);
