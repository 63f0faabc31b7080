// The cemetery registry offscreen on both engines, as the first administrator of a new
// database: the street chosen in the street lookup, a cemetery without a street, the searches.
#include "core/ScreenRegistry.h"
#include "registries/screens/ufrmCadCemiterio.h"
#include "registries/screens/ufrmCadLogradouro.h"
#include "tests/registries/AddressFixture.h"

#include <QTabWidget>
#include <QToolButton>

using exq::test::dialogs;

namespace {

using namespace address_test;

// Prepares two streets in different cities and states: saudade_ in Campinas, SP, and abadia_ in
// Uberaba, MG. A search by city can then tell the cemeteries apart.
class Cemiterios : public AddressFixture {
protected:
    void SetUp() override
    {
        AddressFixture::SetUp();
        // The inserts need the database and the states that the base SetUp prepares, so a skipped
        // or failed one must stop here as well.
        if (IsSkipped() || HasFatalFailure())
            return;
        const int campinas = cidade(QStringLiteral("Campinas"), sp_);
        const int centro = bairro(QStringLiteral("Centro"), campinas);
        saudade_ = insere(QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, idBairro) VALUES "
                                         "('Avenida da Saudade', :b) RETURNING idLogradouro"),
                          {{":b", centro}});
        const int uberaba = cidade(QStringLiteral("Uberaba"), mg_);
        abadia_ = insere(QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, idBairro) VALUES "
                                        "('Rua Abadia', :b) RETURNING idLogradouro"),
                         {{":b", bairro(QStringLiteral("Abadia"), uberaba)}});
    }

    // Picks `idLogradouro` in the street lookup (0: cancels it).
    void escolheRua(TfrmCadCemiterio& tela, int idLogradouro)
    {
        // Created before the click, because the click returns only when the lookup has closed. The
        // checks and the choice run inside the lookup's event loop.
        AoAbrir<TfrmCadLogradouro> ruas([this, idLogradouro](TfrmCadLogradouro* r) {
            EXPECT_TRUE(r->Secundaria);
            EXPECT_FALSE(r->Consulta);
            if (idLogradouro == 0) {
                tecla(r->dbg, Qt::Key_Escape);
                return;
            }
            // "OK" returns the current record, so the grid must be moved to the street first.
            posiciona(*r, QStringLiteral("idLogradouro"), idLogradouro);
            r->btnOKClick();
        });
        tela.btnEndereco->click();
        // A failed ASSERT leaves this helper only, not the test that called it. The checks that
        // follow the call still run and would report the address as not filled in.
        ASSERT_TRUE(ruas.abriu);
    }
    // Reads the names in the order of the list by moving the current record, and leaves it on the
    // last row. A test that edits or deletes afterwards acts on that row unless it searches or
    // moves again.
    QStringList nomesNaLista(TfrmCadCemiterio& tela)
    {
        QStringList nomes;
        for (int linha = 0; linha < tela.QRY->rowCount(); ++linha) {
            tela.QRY->setRecNo(linha);
            nomes << tela.QRY->FieldByName(QStringLiteral("nmCemiterio")).toString();
        }
        return nomes;
    }

    int saudade_ = 0;
    int abadia_ = 0;
};

// Creates the screen by its registered name, as text, so a class that was not registered fails
// here even if it compiles. The downcast relies on the cemetery screen being derived from
// TfrmCad_SP.
TEST_P(Cemiterios, OpensFromTheMenuWithEveryCodeHeld)
{
    for (qint64 codigo : {102040200LL, 102040201LL, 102040202LL, 102040205LL})
        EXPECT_TRUE(Local->TemDireito(codigo)) << codigo;
    std::unique_ptr<TfrmSimples> tela(ScreenRegistry::create(QStringLiteral("TfrmCadCemiterio")));
    ASSERT_TRUE(tela);
    tela->show();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Cadastro de Cemitérios"));
    EXPECT_TRUE(static_cast<TfrmCad_SP*>(tela.get())->tbtInclui->isEnabled());
}

// The lookup fills street, neighbourhood, city and state; a cancelled lookup leaves them.
TEST_P(Cemiterios, StreetLookupFillsTheAddressAndACancelLeavesIt)
{
    auto tela = abre<TfrmCadCemiterio>();
    EXPECT_TRUE(tela->edtEndereco->text().isEmpty());
    tela->tbtIncluiClick();
    tela->edtNome->setText(QStringLiteral("Cemitério da Saudade"));
    tela->edtNumero->setText(QStringLiteral("1200"));
    escolheRua(*tela, saudade_);
    EXPECT_EQ(tela->idLogradouro, saudade_);
    EXPECT_EQ(tela->edtEndereco->text(), QStringLiteral("Avenida da Saudade"));
    EXPECT_EQ(tela->edtBairro->text(), QStringLiteral("Centro"));
    EXPECT_EQ(tela->edtCidade->text(), QStringLiteral("Campinas"));
    EXPECT_EQ(tela->edtEstado->text(), QStringLiteral("SP"));

    // Opens the lookup again with a street already chosen, so a cancel that cleared the key or the
    // fields would show.
    escolheRua(*tela, 0);
    EXPECT_EQ(tela->idLogradouro, saudade_);
    EXPECT_EQ(tela->edtEndereco->text(), QStringLiteral("Avenida da Saudade"));
    EXPECT_TRUE(tela->isVisible());

    tela->tbtGravaClick();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    // Counts by the stored key, number and active flag, since the texts on the screen do not prove
    // what was written.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FunCemiterio WHERE idLogradouro = :l AND nnEndereco = '1200' "
                                   "AND flDesativado = 0"),
                    {{":l", saudade_}}),
              1);
    ASSERT_EQ(tela->QRY->rowCount(), 1);
    EXPECT_EQ(tela->QRY->FieldByName(QStringLiteral("nmCidadeUF")).toString(), QStringLiteral("Campinas - SP"));
}

// Inclui right after viewing a cemetery starts with no street; saved so, it keeps Null and is
// still listed and found.
TEST_P(Cemiterios, WithoutAStreetStoresNullAndStaysListed)
{
    db().exec(QStringLiteral("INSERT INTO FunCemiterio (nmCemiterio, idLogradouro) VALUES ('Saudade', :l)"),
              {{":l", saudade_}});
    auto tela = abre<TfrmCadCemiterio>();
    // Moving to the data tab shows the current record with its street. That gives the insert below
    // something to clear; on a fresh screen the fields would be empty anyway.
    tela->PGC->setCurrentWidget(tela->tbsDados);
    EXPECT_EQ(tela->edtEndereco->text(), QStringLiteral("Avenida da Saudade"));
    tela->tbtIncluiClick();
    // Zero means "no street" on the screen. It must reach the database as Null, because no street
    // has the key 0.
    EXPECT_EQ(tela->idLogradouro, 0);
    EXPECT_TRUE(tela->edtEndereco->text().isEmpty());
    EXPECT_TRUE(tela->edtCidade->text().isEmpty());
    tela->edtNome->setText(QStringLiteral("Cemitério Sem Rua"));
    tela->tbtGravaClick();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    EXPECT_TRUE(valor(QStringLiteral("SELECT idLogradouro FROM FunCemiterio WHERE nmCemiterio = 'Cemitério Sem Rua'"))
                    .isNull());

    // Lower case finds "Cemitério Sem Rua". The query must also keep cemeteries that have no
    // street to join with.
    localiza(*tela, QStringLiteral("sem rua"));
    EXPECT_EQ(nomesNaLista(*tela), QStringList{QStringLiteral("Cemitério Sem Rua")});
    // The search left a single row, so this edits the cemetery without a street. Saving it a
    // second time checks that an UPDATE, like the INSERT, accepts the missing street.
    tela->tbtAlteraClick();
    tela->edtTelefone->setText(QStringLiteral("(19) 3232-0000"));
    tela->tbtGravaClick();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    tela->Close();
    // A new screen reads the list from the database again, without the search still applied to the
    // first one.
    auto outra = abre<TfrmCadCemiterio>();
    EXPECT_EQ(nomesNaLista(*outra), (QStringList{QStringLiteral("Cemitério Sem Rua"), QStringLiteral("Saudade")}));
}

// A cemetery with every field blank is refused, naming its name; nothing is stored and the
// insert goes on.
TEST_P(Cemiterios, BlankCemeteryIsRefusedNamingItsName)
{
    auto tela = abre<TfrmCadCemiterio>();
    tela->tbtIncluiClick();
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("Tentativa de Inserir falhou!\n\nO campo \"Nome\" é obrigatório.")});
    // The screen is still inserting after the refusal, so the user can fill in the name and save
    // again without losing the other fields.
    EXPECT_EQ(tela->Op, TOperacao::i);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM FunCemiterio")).toInt(), 0);
}

TEST_P(Cemiterios, SearchByNameOrCityContains)
{
    // One cemetery is in Campinas and two are in Uberaba. They are inserted out of alphabetical
    // order, so the sorted result does not come from the order of insertion.
    for (const auto& [nome, rua] :
         {std::pair{QStringLiteral("Parque das Flores"), saudade_},
          std::pair{QStringLiteral("São João Batista"), abadia_}, std::pair{QStringLiteral("Flor_da Serra"), abadia_}})
        db().exec(QStringLiteral("INSERT INTO FunCemiterio (nmCemiterio, idLogradouro) VALUES (:n, :l)"),
                  {{":n", nome}, {":l", rua}});
    auto tela = abre<TfrmCadCemiterio>();
    // The last argument picks the field to search: 1 is the city and 0 the name. "BERAB" lies in
    // the middle of "Uberaba", so the match is on any part of the text and ignores case.
    localiza(*tela, QStringLiteral("BERAB"), 1);
    EXPECT_EQ(nomesNaLista(*tela), (QStringList{QStringLiteral("Flor_da Serra"), QStringLiteral("São João Batista")}));
    // "joao" finds "João": accents are ignored too, which both engines must do alike.
    localiza(*tela, QStringLiteral("joao"), 0);
    EXPECT_EQ(nomesNaLista(*tela), QStringList{QStringLiteral("São João Batista")});
    localiza(*tela, QStringLiteral("r_d"), 0);
    EXPECT_EQ(nomesNaLista(*tela), QStringList{QStringLiteral("Flor_da Serra")}) << "wildcards are plain text";

    // Deleting one takes it off the list.
    localiza(*tela, QStringLiteral("Parque"), 0);
    // The answer must be queued before the click, because the confirmation is asked and answered
    // during that call. The search has left "Parque das Flores" as the only row, so it is the one
    // deleted and two of the three remain.
    dialogs().answers.enqueue(mrYes);
    tela->tbtExcluiClick();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FunCemiterio")), 2);
}

EXQ_INSTANTIATE_DB_TEST(Cemiterios);

} // namespace
