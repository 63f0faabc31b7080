// The credits of plan services per service-order type: the numbers as the grid reads and shows
// them, the registry of one pair at a time, and the grid that writes one generation for all.
#include "contracts/CreditosPorTipoOS.h"
#include "contracts/DefinicaoDeCreditos.h"
#include "contracts/screens/ufrmCadServicoTipoOS.h"
#include "contracts/screens/ufrmDefinirCreditos.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "tests/contracts/CadServicoFixture.h"
#include "tests/support/QtPrinters.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using exq::Money;
using exq::test::dialogs;
namespace c = exq::contracts::creditos;

namespace {

// Checks the three conversions that grid cells go through: LeNumero reads the typed text, Texto
// shows the number, and EmCentavos turns it into the integer cents that are stored. Each row takes
// one text through all three, so a change to one conversion shows up against the other two.
TEST(CreditosPorTipoOS, NumbersAreReadTheBrazilianWayAndKeptExact)
{
    // A Decimal is an integer and a count of decimal places, so "12,5" is {125, 1} and "-0,75" is
    // {-75, 2}. No binary fraction takes part.
    struct Caso {
        const char* texto;
        std::optional<c::Decimal> numero;
        const char* mostrado;
        qint64 centavos;
    };
    // Texto drops trailing zeros ("1,50" stays {150, 2} but shows "1,5"), while EmCentavos rounds
    // halves away from zero: "-49,995" is -4999.5 cents and gives -5000, and "0,004" is 0.4 cents
    // and gives 0. A point is refused even as a thousands mark, and so are sixteen digits.
    const Caso casos[] = {
        {"1000", c::Decimal{1000, 0}, "1000", 100000},
        {" 12,5 ", c::Decimal{125, 1}, "12,5", 1250},
        {"-0,75", c::Decimal{-75, 2}, "-0,75", -75},
        {",5", c::Decimal{5, 1}, "0,5", 50},
        {"49,9995", c::Decimal{499995, 4}, "49,9995", 5000},
        {"-49,995", c::Decimal{-49995, 3}, "-49,995", -5000},
        {"0,004", c::Decimal{4, 3}, "0,004", 0},
        {"1,50", c::Decimal{150, 2}, "1,5", 150},
        {"12,5a", std::nullopt, "", 0},
        {"1.000", std::nullopt, "", 0},
        {"1,2,3", std::nullopt, "", 0},
        {"", std::nullopt, "", 0},
        {"-", std::nullopt, "", 0},
        {"1234567890123456", std::nullopt, "", 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto);
        const std::optional<c::Decimal> lido = c::LeNumero(QString::fromUtf8(k.texto));
        // Asserted rather than expected, because the lines below dereference the result. A refused
        // text carries on to the next case, having no number to show.
        ASSERT_EQ(lido, k.numero);
        if (!lido)
            continue;
        EXPECT_EQ(c::Texto(*lido), QString::fromUtf8(k.mostrado));
        EXPECT_EQ(c::EmCentavos(*lido).cents(), k.centavos);
    }
    // Unlike Texto, DuasCasas groups thousands and keeps two decimals, so 123450 cents shows as
    // "1.234,50" and -5 cents keeps its sign and leading zero.
    EXPECT_EQ(c::DuasCasas(Money::fromCents(123450)), QStringLiteral("1.234,50"));
    EXPECT_EQ(c::DuasCasas(Money::fromCents(-5)), QStringLiteral("-0,05"));
}

// The "last" share follows a fixed precedence, not the position in the name: "15% Suspensos" gives
// half, and "Doação 30%" gives the whole amount although 30% stands later in the text.
TEST(CreditosPorTipoOS, AColumnTakesTheLastShareItsNameHolds)
{
    struct Caso {
        const char* nome;
        const char* cheio;
        const char* resultado; // empty: no share
    };
    // Shares are exact and not rounded to cents: 15% of "0,01" stays "0,0015". "Associado 100%"
    // has no share because it is the column the others are computed from, and "DOAÇÃO" has none
    // because the match is case-sensitive.
    const Caso casos[] = {
        {"Associado 15%", "1000", "150"},
        {"Associado 30%", "1000", "300"},
        {"Associado 60%", "1000", "600"},
        {"Associado 80%", "1000", "800"},
        {"Suspensos", "1000", "500"},
        {"Doação", "1000", "1000"},
        {"Doação 30%", "1000", "1000"},
        {"15% Suspensos", "12,5", "6,25"},
        {"Associado 15%", "12,5", "1,875"},
        {"Associado 15%", "0,01", "0,0015"},
        {"Associado 100%", "1000", ""},
        {"DOAÇÃO", "1000", ""},
        {"Associado 30%", "123456789012345", "37037036703703,5"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const std::optional<c::Fator> fator = c::FatorDaColuna(QString::fromUtf8(k.nome));
        // An empty expected text means that FatorDaColuna must return nothing. Asserting that both
        // sides agree keeps the body below from comparing a share with an empty text.
        ASSERT_EQ(fator.has_value(), *k.resultado != '\0');
        if (fator) {
            EXPECT_EQ(c::Texto(c::Aplica(*c::LeNumero(QString::fromUtf8(k.cheio)), *fator)),
                      QString::fromUtf8(k.resultado));
        }
    }
}

// Services and order types of the credits' screens on the real first set-up.
class CreditosFixture : public exq::test::CadServicoFixture {
protected:
    // A skip raised in the base SetUp only returns from that function, so IsSkipped is checked
    // here before anything touches the database.
    void SetUp() override
    {
        CadServicoFixture::SetUp();
        if (IsSkipped())
            return;
        // The values are in cents: 123450 is 1.234,50 and exercises the thousands mark, while 5000
        // is 50,00 and does without one.
        ouro_ = administrativo(QStringLiteral("PLANO OURO"), 123450);
        prata_ = administrativo(QStringLiteral("PLANO PRATA"), 5000);
        temporaria_ = administrativo(QStringLiteral("TAXA TEMPORARIA"), 100);
        // The flag separates the two screens: the registry still offers this service in its
        // lookup, while the grid leaves it out.
        db().exec(QStringLiteral("UPDATE cntServico SET flTaxaTemporaria = 1 WHERE idServico = :id"),
                  {{":id", temporaria_}});
        servico(QStringLiteral("NAO ADMINISTRATIVO"), grupoA_);
        for (const char* nome : {"Associado 100%", "Associado 15%", "Associado 30%", "Associado 60%", "Associado 80%",
                                 "Associado Suspensos", "Associado Z Doação 30%"})
            tipos_.insert(QString::fromUtf8(nome),
                          insere(QStringLiteral("INSERT INTO funTipoOS (nmTipoOS, flAssociado, flDesativado) VALUES "
                                                "(:n, 1, 0) RETURNING idTipoOS"),
                                 {{":n", QString::fromUtf8(nome)}}));
    }

    // Turns an ordinary service into one the credit screens list, by setting flAdministrativo and
    // its value in cents after the insert. The id returned is the key used by the rest of the
    // tests.
    int administrativo(const QString& nome, qint64 centavos)
    {
        const int id = servico(nome, grupoA_);
        db().exec(QStringLiteral("UPDATE cntServico SET flAdministrativo = 1, vlServico = :v WHERE idServico = :id"),
                  {{":v", centavos}, {":id", id}});
        return id;
    }

    // The amounts are variants so that a test can store Null, which the screens treat differently
    // from zero. The order is current, new, old, the same as guardado prints.
    void credito(int servico, int tipo, QVariant atual, QVariant novo, QVariant antigo)
    {
        db().exec(QStringLiteral("INSERT INTO funServicoTipoOS (idServico, idTipoOS, vlCredito, vlNovoCredito, "
                                 "vlCreditoAntigo) VALUES (:s, :t, :a, :n, :o)"),
                  {{":s", servico}, {":t", tipo}, {":a", atual}, {":n", novo}, {":o", antigo}});
    }

    // The stored credits of a pair as "atual|novo|antigo" (Null as "-"); empty when no row.
    QString guardado(int servico, int tipo)
    {
        exq::db::Query q(db(),
                         QStringLiteral("SELECT vlCredito, vlNovoCredito, vlCreditoAntigo FROM funServicoTipoOS WHERE "
                                        "idServico = :s AND idTipoOS = :t"),
                         {{":s", servico}, {":t", tipo}});
        // No row gives an empty text, whereas a row holding three Nulls gives "-|-|-", so a test
        // can tell a missing pair from an empty one.
        if (!q.next())
            return {};
        QStringList partes;
        // Null is tested before the integer is read, otherwise an unset credit could pass for a
        // stored zero. The numbers are raw cents.
        for (const char* coluna : {"vlCredito", "vlNovoCredito", "vlCreditoAntigo"})
            partes << (q.isNull(QLatin1String(coluna)) ? QStringLiteral("-")
                                                       : QString::number(q.integer(QLatin1String(coluna))));
        return partes.join(u'|');
    }

    int ouro_ = 0, prata_ = 0, temporaria_ = 0;
    // Order type ids by full name. Reading with [] inserts 0 for a name that is not there, so a
    // misspelt name yields id 0 instead of an error.
    QHash<QString, int> tipos_;
};

// Adds nothing to the fixture, but gives the registry's tests a suite of their own, instantiated
// apart from those of the grid.
class CadServicoTipoOS : public CreditosFixture {};

TEST_P(CadServicoTipoOS, ListShowsTheServiceValueTheBrazilianWayAndAnEmptyNullCredit)
{
    // Both rows are stored before the screen is built, one with only the current credit and one
    // with no credit at all, to show that the list keeps a pair whose amounts are all Null.
    credito(ouro_, tipos_["Associado 80%"], QVariant::fromValue(Money::fromCents(92500)), QVariant(), QVariant());
    credito(prata_, tipos_["Associado 60%"], QVariant(), QVariant(), QVariant());
    auto tela = std::make_unique<TfrmCadServicoTipoOS>();
    tela->show();
    ASSERT_EQ(tela->QRY->rowCount(), 2);
    // Looks the column up by field name, so the checks do not depend on the order of the query's
    // columns.
    const auto texto = [&](int linha, const char* coluna) {
        return tela->QRY->data(tela->QRY->index(linha, tela->QRY->columnOf(QLatin1String(coluna)))).toString();
    };
    EXPECT_EQ(texto(0, "Servico"), QStringLiteral("PLANO OURO - 1.234,50"));
    EXPECT_EQ(texto(0, "nmTipoOS"), QStringLiteral("Associado 80%"));
    EXPECT_EQ(texto(0, "vlCredito"), QStringLiteral("925,00"));
    EXPECT_EQ(texto(1, "Servico"), QStringLiteral("PLANO PRATA - 50,00"));
    EXPECT_EQ(texto(1, "vlCredito"), QString());

    // The lookups: active administrative services, temporary fees included, with their values.
    QStringList servicos;
    // The lookup text carries "R$" before the value, while the list's Servico column shows the
    // bare amount.
    for (int i = 0; i < tela->cmbServico->count(); ++i)
        servicos << tela->cmbServico->itemText(i);
    EXPECT_EQ(servicos,
              (QStringList{"PLANO OURO - R$ 1.234,50", "PLANO PRATA - R$ 50,00", "TAXA TEMPORARIA - R$ 1,00"}));
    EXPECT_EQ(tela->cmbTipoOS->count(), conta(QStringLiteral("SELECT COUNT(*) FROM funTipoOS")));

    // Searching by service.
    tela->cmbLocalizaPor->setCurrentIndex(1);
    // The lower-case text has to find "PLANO PRATA", so the search ignores case.
    tela->EdtTextoLocaliza->setText(QStringLiteral("prata"));
    tela->BtnLocalizaClick();
    EXPECT_EQ(tela->QRY->rowCount(), 1);
}

TEST_P(CadServicoTipoOS, OneRowPerServiceAndTypeInCents)
{
    auto tela = std::make_unique<TfrmCadServicoTipoOS>();
    tela->show();
    // Drives the form as a user would: include, fill in, save. The three amounts differ by one
    // cent, so two swapped fields would show in the stored text: 74000 must become
    // "74000|74001|73999".
    const auto grava = [&](int servico, int tipo, qint64 atual) {
        tela->tbtIncluiClick();
        EXPECT_TRUE(tela->cmbServico->setChave(servico));
        EXPECT_TRUE(tela->cmbTipoOS->setChave(tipo));
        tela->edtCredito->setValor(Money::fromCents(atual));
        tela->edtNovoCredito->setValor(Money::fromCents(atual + 1));
        tela->edtVlCreditoAntigo->setValor(Money::fromCents(atual - 1));
        tela->tbtGravaClick();
    };
    grava(ouro_, tipos_["Associado 80%"], 74000);
    EXPECT_EQ(guardado(ouro_, tipos_["Associado 80%"]), QStringLiteral("74000|74001|73999"));
    EXPECT_EQ(dialogs().messages(), QStringList());

    // A second row for the pair is refused, saying why.
    grava(ouro_, tipos_["Associado 80%"], 1);
    // The refused insert can leave the form in the middle of its operation, so it is cancelled
    // before the next include.
    if (tela->Op != TOperacao::b)
        tela->tbtCancelaClick();
    ASSERT_FALSE(dialogs().messages().isEmpty());
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Tentativa de Inserir falhou!")))
        << dialogs().lastMessage().toStdString();
    EXPECT_TRUE(dialogs().lastMessage().contains(QStringLiteral("Já existe um crédito")));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funServicoTipoOS")), 1);

    // Nor can another row be moved onto it.
    exq::test::resetDialogs();
    // The second service may use the same order type, because the uniqueness is on the pair and
    // not on either half.
    grava(prata_, tipos_["Associado 80%"], 500);
    ASSERT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funServicoTipoOS")), 2);
    // Calls the update procedure directly, which shows that the rule holds in the database and not
    // just in the form. The row of the second service is asked to take the first one's key.
    exq::db::StoredProc sp(db(), QStringLiteral("dbo.SPUfunServicoTipoOS2"));
    sp.setParam(
        QStringLiteral("@idServicoTipoOs"),
        conta(QStringLiteral("SELECT idServicoTipoOS FROM funServicoTipoOS WHERE idServico = :s"), {{":s", prata_}}));
    sp.setParam(QStringLiteral("@idServico"), ouro_);
    sp.setParam(QStringLiteral("@idTipoOS"), tipos_["Associado 80%"]);
    sp.setParam(QStringLiteral("@vlCredito"), 1.0);
    sp.ExecProc();
    // The clash comes back as the return value -1 and not as an exception, and the row keeps both
    // its key and its amounts.
    EXPECT_EQ(sp.Retorno(), -1);
    EXPECT_EQ(guardado(prata_, tipos_["Associado 80%"]), QStringLiteral("500|501|499"));
    // Credits passed as numbers are kept as cents.
    sp.setParam(QStringLiteral("@idServico"), prata_);
    // The procedure object keeps the parameters set earlier, so the row id and order type still
    // apply. 12.345 reais is rounded to 1235 cents, a Null stays Null, and 0.0 is stored as a real
    // zero.
    sp.setParam(QStringLiteral("@vlCredito"), 12.345);
    sp.setParam(QStringLiteral("@vlNovoCredito"), QVariant());
    sp.setParam(QStringLiteral("@vlCreditoAntigo"), 0.0);
    sp.ExecProc();
    EXPECT_EQ(sp.Retorno(), 1);
    EXPECT_EQ(guardado(prata_, tipos_["Associado 80%"]), QStringLiteral("1235|-|0"));
}

class DefinirCreditos : public CreditosFixture {
protected:
    void SetUp() override
    {
        CreditosFixture::SetUp();
        if (IsSkipped())
            return;
        // Built after the base fixture has inserted the services and order types, since the grid
        // takes its rows and columns from them.
        tela_ = std::make_unique<TfrmDefinirCreditos>();
        tela_->show();
    }
    void TearDown() override
    {
        // The screen is destroyed before the base fixture tears down what it works on. After a
        // skip the pointer is null and the reset does nothing.
        tela_.reset();
        CreditosFixture::TearDown();
    }

    // Finds a column by its exact header text. A miss is recorded with ADD_FAILURE because the
    // fatal assertions cannot be used in a function that returns a value; the caller then goes on
    // with -1.
    int coluna(const QString& nome) const
    {
        for (int i = 0; i < tela_->stg1->columnCount(); ++i)
            if (tela_->stg1->horizontalHeaderItem(i)->text() == nome)
                return i;
        ADD_FAILURE() << nome.toStdString();
        return -1;
    }
    // The service id is kept in the row header under KeyRole. The row is looked up on every call
    // because a search renumbers the rows, and -1 means that the service is not shown.
    int linha(int servico) const
    {
        for (int i = 0; i < tela_->stg1->rowCount(); ++i)
            if (tela_->stg1->verticalHeaderItem(i)->data(exq::KeyRole).toInt() == servico)
                return i;
        return -1;
    }
    QString celula(int servico, const QString& tipo) const
    {
        // The table returns no item for a cell never filled or an index of -1, and both read as
        // empty text.
        const QTableWidgetItem* item = tela_->stg1->item(linha(servico), coluna(tipo));
        return item ? item->text() : QString();
    }
    void digita(int servico, const QString& tipo, const QString& texto)
    {
        // Goes through the handler for typed text, which also fills the shares. Tests that call
        // setText on an item instead place a text without that effect.
        tela_->stg1SetEditText(linha(servico), coluna(tipo), texto);
    }
    QStringList partes(int servico) const
    {
        QStringList t;
        // The six columns that take a share, in the order in which the expected lists are written.
        // "Associado 100%" is left out because it is the source.
        for (const char* nome : {"Associado 15%", "Associado 30%", "Associado 60%", "Associado 80%",
                                 "Associado Suspensos", "Associado Z Doação 30%"})
            t << celula(servico, QString::fromUtf8(nome));
        return t;
    }

    std::unique_ptr<TfrmDefinirCreditos> tela_;
};

TEST_P(DefinirCreditos, RowsAreActiveAdministrativeServicesWithoutTemporaryFees)
{
    QStringList linhas;
    for (int i = 0; i < tela_->stg1->rowCount(); ++i)
        linhas << tela_->stg1->verticalHeaderItem(i)->text();
    // Two of the four services made in SetUp are missing: the temporary fee and the one that is
    // not administrative.
    EXPECT_EQ(linhas, (QStringList{"PLANO OURO - R$ 1.234,50", "PLANO PRATA - R$ 50,00"}));
    EXPECT_EQ(tela_->stg1->columnCount(), conta(QStringLiteral("SELECT COUNT(*) FROM funTipoOS")));
    // The new generation is the default, and the radios' test counts on it when it reads the grid
    // before any click.
    EXPECT_TRUE(tela_->rbValorNovo->isChecked());
    // isHidden looks at the widget's own flag, so the result does not depend on whether its
    // parents are visible.
    EXPECT_TRUE(tela_->pbProgresso->isHidden());

    tela_->edtLocalizar->setText(QStringLiteral("prata"));
    // The search rebuilds the rows, so the second service moves from row 1 to row 0.
    tela_->btnLocalizar->click();
    ASSERT_EQ(tela_->stg1->rowCount(), 1);
    EXPECT_EQ(linha(prata_), 0);
}

TEST_P(DefinirCreditos, TheFullCreditFillsTheSharesToItsRight)
{
    digita(ouro_, QStringLiteral("Associado 100%"), QStringLiteral("1000"));
    // 1000 gives 150, 300, 600 and 800 for the percentages and 500 for Suspensos. The last column
    // gets the full 1000, because Doação outranks the 30% in the same name.
    EXPECT_EQ(partes(ouro_), (QStringList{"150", "300", "600", "800", "500", "1000"}));
    // The other row is not touched.
    EXPECT_EQ(partes(prata_), QStringList(6, QString()));
    digita(ouro_, QStringLiteral("Associado 100%"), QStringLiteral("12,5"));
    EXPECT_EQ(partes(ouro_), (QStringList{"1,875", "3,75", "7,5", "10", "6,25", "12,5"}));
    // Letters leave the shares alone.
    digita(ouro_, QStringLiteral("Associado 100%"), QStringLiteral("12,5a"));
    // An unreadable text is neither reported nor spread while typing: the shares of the last
    // readable number, 12,5, remain.
    EXPECT_EQ(partes(ouro_), (QStringList{"1,875", "3,75", "7,5", "10", "6,25", "12,5"}));
    EXPECT_EQ(dialogs().messages(), QStringList());
    // Typing in a share changes nothing else.
    digita(ouro_, QStringLiteral("Associado 15%"), QStringLiteral("99"));
    EXPECT_EQ(celula(ouro_, QStringLiteral("Associado 30%")), QStringLiteral("3,75"));
    // Cleared: the shares go.
    digita(ouro_, QStringLiteral("Associado 100%"), QString());
    EXPECT_EQ(partes(ouro_), QStringList(6, QString()));

    // The grid's own editor reports each keystroke.
    QTableWidget* grade = tela_->stg1;
    grade->setCurrentCell(linha(prata_), coluna(QStringLiteral("Associado 100%")));
    grade->editItem(grade->currentItem());
    // The line edit exists only while a cell is being edited, hence the editItem call before it is
    // looked up by object name.
    auto* editor = grade->findChild<QLineEdit*>(QStringLiteral("edtCelula"));
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("20"));
    // No key that ends the edit is sent, so the shares must follow the text as it grows: "20"
    // gives 16 at 80%, and one more "0" makes it 200 and 160.
    EXPECT_EQ(celula(prata_, QStringLiteral("Associado 80%")), QStringLiteral("16"));
    QTest::keyClicks(editor, QStringLiteral("0"));
    EXPECT_EQ(celula(prata_, QStringLiteral("Associado 80%")), QStringLiteral("160"));
    EXPECT_EQ(celula(prata_, QStringLiteral("Associado 100%")), QStringLiteral("200"));
}

TEST_P(DefinirCreditos, DefinirWritesTheChosenGenerationOnNewAndStoredPairs)
{
    const int cheio = tipos_["Associado 100%"], p15 = tipos_["Associado 15%"], p30 = tipos_["Associado 30%"];
    struct Caso {
        QRadioButton* TfrmDefinirCreditos::*radio;
        const char* existente; // the stored pair after "49,9995"
        const char* novo;      // the new pair after "0"
    };
    // The stored pair starts at 10000|20000|30000 and only the chosen column becomes 5000, the
    // cents of "49,9995". A new pair ends with 0 in vlCredito whichever radio is chosen, 0 in the
    // chosen column, and Null in what is left.
    const Caso casos[] = {
        {&TfrmDefinirCreditos::rbValorAntigo, "10000|20000|5000", "0|-|0"},
        {&TfrmDefinirCreditos::rbValorAtual, "5000|20000|30000", "0|-|-"},
        {&TfrmDefinirCreditos::rbValorNovo, "10000|5000|30000", "0|0|-"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.existente);
        // Each round starts from the same two stored pairs, so the result of one generation cannot
        // leak into the next.
        db().exec(QStringLiteral("DELETE FROM funServicoTipoOS"));
        for (int tipo : {cheio, p30})
            credito(ouro_, tipo, QVariant::fromValue(Money::fromCents(10000)),
                    QVariant::fromValue(Money::fromCents(20000)), QVariant::fromValue(Money::fromCents(30000)));
        (tela_.get()->*k.radio)->click();
        exq::test::resetDialogs();
        // The stored pair, a new pair, and an empty cell over a stored pair.
        tela_->stg1->item(linha(ouro_), coluna(QStringLiteral("Associado 30%")))->setText(QString());
        // Set directly on the item, so the shares are not filled in. Otherwise the emptied 30%
        // cell would get an amount and its stored pair would be overwritten.
        tela_->stg1->item(linha(ouro_), coluna(QStringLiteral("Associado 100%")))->setText(QStringLiteral("49,9995"));
        // Blanks around the number are accepted, and a typed zero counts as an amount to write,
        // unlike an empty cell.
        tela_->stg1->item(linha(ouro_), coluna(QStringLiteral("Associado 15%")))->setText(QStringLiteral(" 0 "));
        tela_->btnDefinir->click();
        EXPECT_EQ(dialogs().messages(), QStringList{"Créditos definidos com sucesso!"});
        EXPECT_EQ(guardado(ouro_, cheio), QString::fromLatin1(k.existente));
        EXPECT_EQ(guardado(ouro_, p15), QString::fromLatin1(k.novo));
        // An empty cell means "leave as it is": the stored pair keeps all three amounts and is
        // neither cleared nor deleted.
        EXPECT_EQ(guardado(ouro_, p30), QStringLiteral("10000|20000|30000"));
        // Two pairs existed and one was added, so the other empty cells of the grid created no
        // rows.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funServicoTipoOS")), 3);
        // Shown again from the database, two decimals.
        EXPECT_EQ(celula(ouro_, QStringLiteral("Associado 100%")), QStringLiteral("50,00"));
        EXPECT_EQ(celula(ouro_, QStringLiteral("Associado 15%")), QStringLiteral("0,00"));
        EXPECT_FALSE(tela_->pbProgresso->isHidden());
        EXPECT_EQ(tela_->lblProgresso->text(), QStringLiteral("100,00%"));
        EXPECT_TRUE(tela_->btnDefinir->isEnabled());
    }
}

TEST_P(DefinirCreditos, ABadCellWritesNothingAndIsSelected)
{
    credito(prata_, tipos_["Associado 30%"], QVariant::fromValue(Money::fromCents(100)), QVariant(), QVariant());
    // A good amount in an earlier row than the bad one. It must not reach the table either, which
    // shows that one bad cell stops the whole grid.
    tela_->stg1->item(linha(ouro_), coluna(QStringLiteral("Associado 100%")))->setText(QStringLiteral("1000"));
    tela_->stg1->item(linha(prata_), coluna(QStringLiteral("Associado 30%")))->setText(QStringLiteral("12,5a"));
    tela_->btnDefinir->click();
    EXPECT_EQ(dialogs().messages(), QStringList{"Formato inválido digitado na célula."});
    // The current cell moves to the bad one, so the user sees which text to correct.
    EXPECT_EQ(tela_->stg1->currentRow(), linha(prata_));
    EXPECT_EQ(tela_->stg1->currentColumn(), coluna(QStringLiteral("Associado 30%")));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funServicoTipoOS")), 1);
    EXPECT_EQ(guardado(prata_, tipos_["Associado 30%"]), QStringLiteral("100|-|-"));
    EXPECT_TRUE(tela_->stg1->isEnabled());
}

TEST_P(DefinirCreditos, TheRadiosShowEachGenerationAndDropWhatWasTyped)
{
    credito(ouro_, tipos_["Associado 60%"], QVariant::fromValue(Money::fromCents(60000)),
            QVariant::fromValue(Money::fromCents(66000)), QVariant());
    // The credit was stored after the screen had opened, so the grid has to be loaded again before
    // it can show it.
    tela_->btnLocalizar->click();
    const QString tipo = QStringLiteral("Associado 60%");
    EXPECT_EQ(celula(ouro_, tipo), QStringLiteral("660,00"));
    EXPECT_EQ(celula(prata_, tipo), QString());
    struct Caso {
        QRadioButton* TfrmDefinirCreditos::*radio;
        const char* mostrado;
    };
    // Starts with the current generation because the new one is already selected, so each click is
    // a real change. A stored pair whose old credit is Null shows "0,00", while a pair without a
    // row stays empty.
    for (const Caso& k :
         {Caso{&TfrmDefinirCreditos::rbValorAtual, "600,00"}, Caso{&TfrmDefinirCreditos::rbValorAntigo, "0,00"},
          Caso{&TfrmDefinirCreditos::rbValorNovo, "660,00"}}) {
        // Typed into a pair with no row, so after the click the cell can only be empty if the grid
        // was filled again from the database.
        digita(prata_, tipo, QStringLiteral("5"));
        (tela_.get()->*k.radio)->click();
        EXPECT_EQ(celula(ouro_, tipo), QString::fromLatin1(k.mostrado));
        EXPECT_EQ(celula(prata_, tipo), QString());
    }
}

TEST_P(DefinirCreditos, TheWriterReadsEachServiceOnceAndUndoesEverythingOnAFailure)
{
    // The failing cell comes last, so three rows have already been written when it is refused and
    // there is something to undo.
    const QList<c::Celula> celulas = {
        {ouro_, tipos_["Associado 15%"], Money::fromCents(100)},
        {ouro_, tipos_["Associado 30%"], Money::fromCents(200)},
        {prata_, tipos_["Associado 15%"], Money::fromCents(300)},
        {999999, tipos_["Associado 15%"], Money::fromCents(400)}, // no such service: refused by the table
    };
    QList<qsizetype> passos;
    const auto falha = c::DefineCreditos(db(), c::Geracao::Atual, celulas, [&](qsizetype n) { passos << n; });
    ASSERT_TRUE(falha.has_value());
    // The result is the zero-based position of the cell that failed, here 3, and no value means
    // success. The progress callback gets the count of cells done, 1 to 3, and is not called for
    // the failed one.
    EXPECT_EQ(*falha, 3);
    EXPECT_EQ(passos, (QList<qsizetype>{1, 2, 3}));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funServicoTipoOS")), 0);
    // The transaction must be closed after a failure too, otherwise the next call would run inside
    // one left open.
    EXPECT_EQ(db().transactionDepth(), 0);
    // The same three good cells now go in, so the failed run left nothing that blocks them. The
    // progress callback can be left out.
    EXPECT_FALSE(c::DefineCreditos(db(), c::Geracao::Atual, celulas.mid(0, 3)).has_value());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funServicoTipoOS")), 3);
}

} // namespace

// Parameterised tests run only when their suite is instantiated, so a new TEST_P suite needs a
// line here. The two plain tests at the top use no database and need none.
EXQ_INSTANTIATE_DB_TEST(CadServicoTipoOS);
EXQ_INSTANTIATE_DB_TEST(DefinirCreditos);
