// The coverage view: one card per coverage of the contract's unique administrative plan
// services, sized to its text.
#include "core/widgets/CardStack.h"
#include "service_orders/screens/dialogos/ufrmCobertura.h"
#include "tests/service_orders/ComponentesFixture.h"

#include <QLabel>

namespace {

using exq::service_orders::TfrmCobertura;

// Adds the two links the view depends on: cobertura() ties a coverage to a service, and contrata()
// ties a service to a contract. A card needs both.
class Cobertura : public ComponentesTest {
protected:
    // Inserts the coverage and links it to the service in one step. It stays unreachable from a
    // contract until contrata() has linked that service.
    int cobertura(const QString& nome, const QString& texto, int idServico)
    {
        const int id = db().scalar(QStringLiteral("INSERT INTO funCoberturaPlano (nmCobertura, dsCobertura) "
                                                  "VALUES (:n, :d) RETURNING idCobertura"),
                                   {{":n", nome}, {":d", texto}})
                           .toInt();
        db().exec(QStringLiteral("INSERT INTO funServicoCobertura (idCobertura, idServico) VALUES (:c, :s)"),
                  {{":c", id}, {":s", idServico}});
        return id;
    }
    void contrata(int idContrato, int idServico)
    {
        db().exec(QStringLiteral("INSERT INTO cntServicoContrato (idContrato, idServico) VALUES (:c, :s)"),
                  {{":c", idContrato}, {":s", idServico}});
    }
};

TEST_P(Cobertura, CardsOfTheContractsQualifyingServicesInNameOrder)
{
    exq::test::OSRows linhas(db());
    const int contrato = linhas.contrato(QStringLiteral("C-1"));
    const int plano = servico(QStringLiteral("PLANO"), 0);
    const int adicional = servico(QStringLiteral("ADICIONAL"), 0);
    // Only flUnico is cleared, and the service is still contracted below, so the flag alone must
    // keep "Flores" out.
    db().exec(QStringLiteral("UPDATE cntServico SET flUnico = 0 WHERE idServico = :s"), {{":s", adicional}});
    const int alheio = servico(QStringLiteral("DE OUTRO"), 0);
    contrata(contrato, plano);
    contrata(contrato, adicional);
    QString longo;
    // 80 repetitions of 25 characters make 2000, enough to wrap over many lines in a dialog 500
    // pixels wide.
    for (int i = 0; i < 80; ++i)
        longo += QStringLiteral("translado intermunicipal ");
    // "Urna" goes in before "Traslado", so cards in insertion order would fail the name order
    // checked below.
    cobertura(QStringLiteral("Urna"), QStringLiteral("Modelo sextavado."), plano);
    cobertura(QStringLiteral("Traslado"), longo, plano);
    cobertura(QStringLiteral("Flores"), QStringLiteral("Coroa."), adicional); // not a unique service
    cobertura(QStringLiteral("Velório"), QStringLiteral("Sala."), alheio);    // not the contract's

    TfrmCobertura frm;
    // The order is set before show(), after which the cards are expected without a direct call to
    // MontaCoberturas().
    frm.idOS = ordem(1, contrato);
    frm.resize(500, 400);
    frm.show();
    // Lets pending show and layout events run, so the heights and positions compared below are
    // settled.
    QApplication::processEvents();
    const QList<exq::Card*>& cards = frm.ScrollBox1->cards();
    // Stops the test here on a wrong count, as the lines below index both cards.
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0]->titleLabel()->text(), QStringLiteral("Traslado"));
    EXPECT_EQ(cards[1]->titleLabel()->text(), QStringLiteral("Urna"));
    EXPECT_EQ(cards[1]->textLabel()->objectName(), QStringLiteral("lblDsObservacao"));
    EXPECT_GT(cards[0]->height(), cards[1]->height()) << "a long text makes a taller card";
    // The second card starts 16 pixels under the first: with the first at y 0 and 300 high, it
    // would be at 316.
    EXPECT_EQ(cards[1]->y(), cards[0]->y() + cards[0]->height() + 16);

    // Shown again: the cards are built anew, not added.
    frm.MontaCoberturas();
    // Appending to the existing cards would give 4.
    EXPECT_EQ(frm.ScrollBox1->cards().size(), 2);
}

TEST_P(Cobertura, AnOrderWithoutContractShowsNoCard)
{
    TfrmCobertura frm;
    frm.idOS = ordem();
    frm.show();
    QApplication::processEvents();
    // A missing contract gives an empty list, and the dialog still opens.
    EXPECT_TRUE(frm.ScrollBox1->cards().isEmpty());
}

EXQ_INSTANTIATE_DB_TEST(Cobertura);

} // namespace
