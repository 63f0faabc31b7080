/*
 * Reads the columns that the instalment lists share, by position instead of by name. A
 * ColunasDaParcela is made once from a query standing on a row, where it resolves every name; Le
 * then runs for each row with the stored positions. It therefore serves only queries with the same
 * column order as the one it was made from.
 */
#include "sales/CamposDaParcela.h"

#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"

namespace exq::sales {

namespace {

// Each value indexes both nomesDosCampos() and campos_, so the order here must match the order of
// the names. A new column needs its place in both and a larger size for the two arrays.
enum Campo {
    IdFatura,
    DtPago,
    CdReferencia,
    DtVencimento,
    VlFatura,
    NmFormaPagamento,
    FlGeraNumeroDocumento,
    NnDocumento,
    VlPago,
    NmLogin,
    NmUsuario
};

const std::array<QString, 11>& nomesDosCampos()
{
    static const std::array<QString, 11> nomes{QStringLiteral("idFatura"),
                                               QStringLiteral("dtPago"),
                                               QStringLiteral("cdReferencia"),
                                               QStringLiteral("dtVencimento"),
                                               QStringLiteral("vlFatura"),
                                               QStringLiteral("nmFormaPagamento"),
                                               QStringLiteral("flGeraNumeroDocumento"),
                                               QStringLiteral("nnDocumento"),
                                               QStringLiteral("vlPago"),
                                               QStringLiteral("nmLogin"),
                                               QStringLiteral("nmUsuario")};
    return nomes;
}

} // namespace

// The result's record once: each record() of a query on a row builds every field again with its
// value.
ColunasDaParcela::ColunasDaParcela(const db::Query& q) : registro_(q.record())
{
    // A missing column throws here, while the object is being made, so Le can use the positions
    // without testing them.
    for (std::size_t i = 0; i < campos_.size(); ++i)
        campos_[i] = Coluna(nomesDosCampos()[i]);
}

int ColunasDaParcela::Coluna(const QString& nome) const
{
    const int coluna = registro_.indexOf(nome);
    if (coluna < 0)
        throw db::DbError(QStringLiteral("A consulta não tem a coluna %1.").arg(nome));
    return coluna;
}

namespace {

// The types the drivers give these columns are read in place, without the general conversions'
// calls: a list pays them for every value of every line.
QString textoDe(const QVariant& v)
{
    // The cast is valid only because the type was tested first: constData points at the stored
    // object itself.
    if (v.typeId() == QMetaType::QString)
        return v.isNull() ? QString() : static_cast<const QString*>(v.constData())->trimmed();
    return db::isNull(v) ? QString() : v.toString().trimmed();
}

qlonglong inteiroDe(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return v.isNull() ? 0 : *static_cast<const qlonglong*>(v.constData());
    case QMetaType::Int:
        return v.isNull() ? 0 : *static_cast<const int*>(v.constData());
    // Other types take Qt's conversion, which gives 0 for a text that is not a number.
    default:
        return db::isNull(v) ? 0 : v.toLongLong();
    }
}

} // namespace

QString ColunasDaParcela::Texto(const db::Query& q, int coluna)
{
    return textoDe(q.value(coluna));
}

qlonglong ColunasDaParcela::Inteiro(const db::Query& q, int coluna)
{
    return inteiroDe(q.value(coluna));
}

void ColunasDaParcela::Le(const db::Query& q, CamposDaParcela& c) const
{
    c.idFatura = static_cast<int>(Inteiro(q, campos_[IdFatura]));
    c.dtPago = db::asDate(q.value(campos_[DtPago]));
    c.cdReferencia = Texto(q, campos_[CdReferencia]);
    c.dtVencimento = db::asDate(q.value(campos_[DtVencimento]));
    c.vlFatura = db::asMoney(q.value(campos_[VlFatura]));
    c.nmFormaPagamento = Texto(q, campos_[NmFormaPagamento]);
    c.flGeraNumeroDocumento = db::asBool(q.value(campos_[FlGeraNumeroDocumento]));
    const QVariant documento = q.value(campos_[NnDocumento]);
    // Cleared first because the caller may reuse one record for many rows; otherwise a NULL would
    // keep the previous row's number. The same goes for vlPago below.
    c.nnDocumento.reset();
    if (!db::isNull(documento))
        c.nnDocumento = inteiroDe(documento);
    const QVariant pago = q.value(campos_[VlPago]);
    c.vlPago.reset();
    if (!db::isNull(pago))
        c.vlPago = db::asMoney(pago);
    c.nmLogin = Texto(q, campos_[NmLogin]);
    c.nmUsuario = Texto(q, campos_[NmUsuario]);
}

} // namespace exq::sales
