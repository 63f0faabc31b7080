// The catalog keys the reports share: each reads the number it was seeded with, as the
// administrator finds it written in Implantacao.ini, and follows the setting once it is changed.
#include "core/ChavesDosRelatorios.h"
#include "core/Local.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/db/DbError.h"
#include "tests/support/DbFixture.h"

#include <QFile>

namespace {

using exq::test::SessionTest;

class ChavesDosRelatorios : public SessionTest {};

TEST_P(ChavesDosRelatorios, EachKeyStartsSeededAndFollowsItsSetting)
{
    // Written to the file when the session opened it, where the administrator edits them.
    QFile arquivo(Local->Implantacao->fileName());
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(arquivo.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("ServicoForaDasOrdens=1393"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("FormasPagamentoSemCorteDeAtraso=\"18,22\""))) << texto.toStdString();

    EXPECT_EQ(exq::reports::ServicoForaDasOrdens(), 1393);
    EXPECT_EQ(exq::reports::FormasPagamentoSemCorteDeAtraso(), (QList<int>{18, 22}));

    Local->Implantacao->setValue(QLatin1String(exq::reports::kChaveServicoForaDasOrdens), 2001);
    Local->Implantacao->setValue(QLatin1String(exq::reports::kChaveFormasSemCorteDeAtraso), QStringLiteral("7, 31,40"));
    EXPECT_EQ(exq::reports::ServicoForaDasOrdens(), 2001);
    EXPECT_EQ(exq::reports::FormasPagamentoSemCorteDeAtraso(), (QList<int>{7, 31, 40}));

    // One method alone, as the INI format keeps a value without commas.
    Local->Implantacao->setValue(QLatin1String(exq::reports::kChaveFormasSemCorteDeAtraso), 9);
    EXPECT_EQ(exq::reports::FormasPagamentoSemCorteDeAtraso(), QList<int>{9});
    // A list emptied keeps the system's methods.
    Local->Implantacao->setValue(QLatin1String(exq::reports::kChaveFormasSemCorteDeAtraso), QString());
    EXPECT_EQ(exq::reports::FormasPagamentoSemCorteDeAtraso(), (QList<int>{18, 22}));
}

TEST_P(ChavesDosRelatorios, AServiceThatIsNotANumberIsRefusedByName)
{
    for (const QString& valor : {QStringLiteral("1393a"), QString(), QStringLiteral("0")}) {
        SCOPED_TRACE(valor.toStdString());
        Local->Implantacao->setValue(QLatin1String(exq::reports::kChaveServicoForaDasOrdens), valor);
        try {
            exq::reports::ServicoForaDasOrdens();
            ADD_FAILURE() << "accepted";
        } catch (const exq::db::DbError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(exq::reports::kChaveServicoForaDasOrdens)))
                << e.what();
        }
    }
}

EXQ_INSTANTIATE_DB_TEST(ChavesDosRelatorios);

} // namespace
