// "Cobertura" on the order's "Componentes" tab shows the coverage of the order on screen, not
// of the first order of the list.
#include "core/widgets/CardStack.h"
#include "service_orders/screens/dialogos/ufrmCobertura.h"
#include "tests/service_orders/CadOSFixture.h"

#include <QLabel>
#include <QPushButton>

namespace {

using exq::service_orders::TfrmCobertura;

// Adds nothing to CadOSFixture; a separate type gives TEST_P and the instantiation at the end a
// suite name of their own.
class CoberturaNaOS : public CadOSFixture {};

TEST_P(CoberturaNaOS, TheButtonShowsTheCoverageOfTheOrderOnScreen)
{
    // The UPDATE further down looks for an order type with flAssociado = 1, so at least one must
    // exist before it runs.
    db().exec(QStringLiteral("INSERT INTO funTipoOS (nmTipoOS, flAssociado) VALUES ('PLANO', 1)"));
    auto r = linhas();
    // Builds the whole chain from contract to service to coverage and returns the contract's id.
    // The service is inserted active, administrative and unique, so that its coverage qualifies
    // for the view.
    const auto contratoCom = [&](const QString& codigo, const QString& cobertura) {
        const int contrato = r.contrato(codigo);
        const int servico = db().scalar(QStringLiteral("INSERT INTO cntServico (dsServico, flAtivo, flAdministrativo, "
                                                       "flUnico) VALUES (:d, 1, 1, 1) RETURNING idServico"),
                                        {{":d", codigo}})
                                .toInt();
        db().exec(QStringLiteral("INSERT INTO cntServicoContrato (idContrato, idServico) VALUES (:c, :s)"),
                  {{":c", contrato}, {":s", servico}});
        const int id = db().scalar(QStringLiteral("INSERT INTO funCoberturaPlano (nmCobertura, dsCobertura) VALUES "
                                                  "(:n, 'Incluída no plano.') RETURNING idCobertura"),
                                   {{":n", cobertura}})
                           .toInt();
        db().exec(QStringLiteral("INSERT INTO funServicoCobertura (idCobertura, idServico) VALUES (:c, :s)"),
                  {{":c", id}, {":s", servico}});
        return contrato;
    };
    const int p = r.pessoa(QStringLiteral("SOLICITANTE"));
    // Each order gets its own contract with one differently named coverage, so a card's title
    // alone tells which order the dialog read.
    const int primeira = r.ordem({.cdOS = 1,
                                  .dtOS = QDateTime(QDate(2026, 12, 2), QTime(8, 0)),
                                  .idSolicitante = p,
                                  .idContrato = contratoCom(QStringLiteral("C-1"), QStringLiteral("Urna"))});
    const int segunda = r.ordem({.cdOS = 2,
                                 .dtOS = QDateTime(QDate(2026, 12, 1), QTime(8, 0)),
                                 .idSolicitante = p,
                                 .idContrato = contratoCom(QStringLiteral("C-2"), QStringLiteral("Traslado"))});
    ASSERT_NE(primeira, segunda);
    // Plan members' orders: "Cobertura" is enabled for them alone.
    db().exec(
        QStringLiteral("UPDATE funOS SET idTipoOS = (SELECT MAX(idTipoOS) FROM funTipoOS WHERE flAssociado = 1)"));

    abre();
    // The order on screen has to be chosen before the click, because it is the one whose coverage
    // is expected.
    mostra(segunda);
    auto* botao = frm->findChild<QPushButton*>(QStringLiteral("btnCobertura"));
    ASSERT_NE(botao, nullptr);
    QStringList titulos;
    // Set up before the click, since this callback reads the cards while the dialog is open and
    // then closes it with reject(). The titles are copied out as text, so the checks below need
    // neither the dialog nor its cards.
    AoAbrir<TfrmCobertura> confere([&titulos](TfrmCobertura* tela) {
        for (const exq::Card* card : tela->ScrollBox1->cards())
            titulos << card->titleLabel()->text();
        tela->reject();
    });
    botao->click();
    // Tells a dialog that did not open from one that opened with the wrong cards; the comparison
    // below would fail in both cases.
    EXPECT_TRUE(confere.abriu);
    // The whole list is compared, so "Urna" from the other order fails the test whether it
    // replaces "Traslado" or appears beside it.
    EXPECT_EQ(titulos, QStringList{QStringLiteral("Traslado")});
}

EXQ_INSTANTIATE_DB_TEST(CoberturaNaOS);

} // namespace
