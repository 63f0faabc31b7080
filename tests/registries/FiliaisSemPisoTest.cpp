// The list of branches served by a ceremonial service manager, by floor value.
#include "registries/screens/ufrmListaFiliaisSemPisoCerimonial.h"
#include "tests/registries/RegistrySession.h"

#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Checks the screen that lists branches having a service manager, filtered by whether their
// ceremonial floor value is set. The helpers insert branches and manager links, and `linhas` reads
// the list back as "name|value" text. The data must be in place before the screen is built and
// shown, as the test checks its first list without clicking anything.
class FiliaisSemPiso : public RegistrySession {
protected:
    int filial(const QString& nome, const QVariant& pisoCentavos)
    {
        // The floor is in centavos and may be Null, which an empty QVariant binds.
        return db()
            .scalar(QStringLiteral("INSERT INTO tbgFilial (nmFilial, vlPisoCerimonial) VALUES (:nm, :piso) "
                                   "RETURNING idFilial"),
                    {{":nm", nome}, {":piso", pisoCentavos}})
            .toInt();
    }
    void gerente(int idFilial, int idGerente)
    {
        db().exec(QStringLiteral("INSERT INTO cerGerenteServicoFilial (idGerenteServico, idFilial) VALUES (:g, :f)"),
                  {{":g", idGerente}, {":f", idFilial}});
    }
    QStringList linhas(const TfrmListaFiliaisSemPisoCerimonial& tela) const
    {
        QStringList texto;
        for (int i = 0; i < tela.lsvFiliais->topLevelItemCount(); ++i)
            texto << tela.lsvFiliais->topLevelItem(i)->text(0) + QLatin1Char('|') +
                         tela.lsvFiliais->topLevelItem(i)->text(1);
        return texto;
    }
};

TEST_P(FiliaisSemPiso, FiltersListEachManagedBranchOnce)
{
    // One branch has no floor and another has zero; the filters must treat both as lacking one.
    const int semValor = filial(QStringLiteral("CENTRO"), QVariant());
    const int zero = filial(QStringLiteral("BAIRRO"), 0);
    const int comPiso = filial(QStringLiteral("ZONA SUL"), 123450);
    filial(QStringLiteral("SEM GERENTE"), QVariant()); // never listed
    gerente(semValor, 1);
    gerente(zero, 1);
    gerente(comPiso, 3);

    TfrmListaFiliaisSemPisoCerimonial tela;
    tela.show();
    EXPECT_TRUE(tela.rdbSemPiso->isChecked());
    // Null is shown as 0,00, like a real zero. BAIRRO comes first although it was inserted after
    // CENTRO, so the order is by name.
    EXPECT_EQ(linhas(tela), (QStringList{QStringLiteral("BAIRRO|0,00"), QStringLiteral("CENTRO|0,00")}));
    tela.rdbComPiso->click();
    EXPECT_EQ(linhas(tela), QStringList{QStringLiteral("ZONA SUL|1.234,50")});
    tela.rdbTodas->click();
    EXPECT_EQ(linhas(tela), (QStringList{QStringLiteral("BAIRRO|0,00"), QStringLiteral("CENTRO|0,00"),
                                         QStringLiteral("ZONA SUL|1.234,50")}));
}

EXQ_INSTANTIATE_DB_TEST(FiliaisSemPiso);

} // namespace
