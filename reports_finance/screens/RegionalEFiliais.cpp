/*
 * Fills three combos from the regional and branch tables and reads their chosen keys back as
 * filters. Monta is the entry point: it fills the regionals first and then both branch lists,
 * whose queries read the regional's current key. Later choices of a regional come in at
 * MontaFiliais through the combo's signal. The combos are passed in and held as plain pointers, so
 * they must stay alive while this object is used.
 */
#include "reports_finance/screens/RegionalEFiliais.h"

#include "core/services/ListServices.h"

#include <QComboBox>

namespace exq::reports_finance {

namespace {
const QString kTodasAsFiliais = QStringLiteral("-- TODAS AS FILIAIS --");
} // namespace

RegionalEFiliais::RegionalEFiliais(QComboBox* regional, QComboBox* prestadora, QComboBox* recebedora, bool soAtivas,
                                   QObject* parent)
    : QObject(parent), regional_(regional), prestadora_(prestadora), recebedora_(recebedora), soAtivas_(soAtivas)
{
    // Filling a list emits nothing: only the user's choice refills the branches.
    connect(regional_, &QComboBox::currentIndexChanged, this, [this] { MontaFiliais(); });
}

void RegionalEFiliais::Monta()
{
    exq::lists::MontaCbb(QStringLiteral("-- TODAS AS REGIONAIS --"), QStringLiteral("idRegional"),
                         QStringLiteral("nmRegional"), regional_,
                         QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"));
    // Called outright because the fill above raises no change signal; without it both branch lists
    // would stay unfilled on opening.
    MontaFiliais();
}

void RegionalEFiliais::MontaFiliais()
{
    MontaFilialRecebedora();
    MontaFilialPrestadora();
}

void RegionalEFiliais::MontaFilialRecebedora()
{
    // The always-true condition lets each optional filter below be appended with AND, or left out.
    QString sql = QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F WHERE 1 = 1");
    exq::db::SqlParams params;
    if (soAtivas_)
        sql += QStringLiteral(" AND COALESCE(F.flDesativada, 0) = 0");
    // Key 0 is the "all" entry and adds no condition; with regional 3 chosen the query gains "AND
    // F.idRegional = :regional", bound to 3.
    if (Regional() > 0) {
        sql += QStringLiteral(" AND F.idRegional = :regional");
        params.add(QStringLiteral(":regional"), Regional());
    }
    exq::lists::MontaCbb(kTodasAsFiliais, QStringLiteral("idFilial"), QStringLiteral("nmFilial"), recebedora_,
                         sql + QStringLiteral(" ORDER BY F.nmFilial"), params);
}

void RegionalEFiliais::MontaFilialPrestadora()
{
    // A branch whose provider flag is 0 or null fails this test and is left out, while a null
    // flDesativada below counts as active.
    QString sql =
        QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F WHERE F.flFilialPrestadoraServico = 1");
    exq::db::SqlParams params;
    if (soAtivas_)
        sql += QStringLiteral(" AND COALESCE(F.flDesativada, 0) = 0");
    if (Regional() > 0) {
        sql += QStringLiteral(" AND F.idRegional = :regional");
        params.add(QStringLiteral(":regional"), Regional());
    }
    exq::lists::MontaCbb(kTodasAsFiliais, QStringLiteral("idFilial"), QStringLiteral("nmFilial"), prestadora_,
                         sql + QStringLiteral(" ORDER BY F.nmFilial"), params);
}

int RegionalEFiliais::Regional() const
{
    return exq::lists::CbbChave(regional_);
}

int RegionalEFiliais::Prestadora() const
{
    return exq::lists::CbbChave(prestadora_);
}

int RegionalEFiliais::Recebedora() const
{
    return exq::lists::CbbChave(recebedora_);
}

} // namespace exq::reports_finance
