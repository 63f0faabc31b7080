// "Localizar Venda": the sale's number, its order's number or the client's name, bound and
// checked, newest first.
#include "core/frames/QueryLista.h"
#include "sales/screens/ufrmLocalizaVenda.h"
#include "tests/sales/VendaFixture.h"

#include <QComboBox>
#include <QLineEdit>

using exq::test::dialogs;

namespace {

// Makes two sales, one of them tied to an order, and drives the search screen by setting its combo
// and text and calling Localiza directly. Results are compared as sale numbers in listed order;
// searches that fail are checked by the dialog's last message.
class LocalizaVenda : public VendaTest {};

TEST_P(LocalizaVenda, FindsBySaleOrderOrClientAndRefusesWhatItCannotSearch)
{
    exq::test::OSRows r = linhas();
    const int os = r.ordem({.cdOS = 4321, .dtOS = QDateTime(QDate(2026, 2, 1), QTime(8, 0))});
    // Raised before the sales are made, to keep their numbers well away from the order's 4321.
    db().exec(QStringLiteral("UPDATE funVendaNumeracao SET nnUltimo = 7000"));
    const qint64 v1 =
        venda(r.pessoa(QStringLiteral("Joana D'Arc 50%")), QDateTime(QDate(2026, 2, 2), QTime(0, 0)), 0, 0, os);
    const qint64 v2 = venda(r.pessoa(QStringLiteral("João Batista")), QDateTime(QDate(2026, 2, 3), QTime(0, 0)));
    const auto codigo = [&](qint64 v) {
        return valor(QStringLiteral("SELECT cdVenda FROM funVenda WHERE idVenda = :v"), {{":v", v}});
    };

    TfrmLocalizaVenda tela;
    const auto busca = [&](int item, const QString& texto) {
        tela.cmbLocalizaPor->setCurrentIndex(item);
        tela.EdtTextoLocaliza->setText(texto);
        tela.Localiza();
        QList<qint64> codigos;
        // A refused search may leave the query closed; the result is then an empty list.
        if (tela.qry->Active())
            for (int i = 0; i < tela.qry->rowCount(); ++i)
                codigos << tela.qry->value(i, QStringLiteral("cdVenda")).toLongLong();
        return codigos;
    };
    EXPECT_EQ(busca(0, QString::number(codigo(v2))), QList<qint64>{codigo(v2)});
    EXPECT_EQ(busca(1, QStringLiteral("4321")), QList<qint64>{codigo(v1)});
    EXPECT_EQ(busca(2, QStringLiteral("joa")), (QList<qint64>{codigo(v2), codigo(v1)}));
    EXPECT_EQ(busca(2, QStringLiteral("d'arc 50%")), QList<qint64>{codigo(v1)});
    // The stored name has "50%", so an underscore taken as a LIKE wildcard would match it. Finding
    // nothing shows that it is searched literally.
    busca(2, QStringLiteral("50_"));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não foi localizada nenhuma OS."));
    dialogs().shown.clear();
    busca(0, QStringLiteral("1 OR 1=1"));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe um número válido."));
}

EXQ_INSTANTIATE_DB_TEST(LocalizaVenda);

} // namespace
