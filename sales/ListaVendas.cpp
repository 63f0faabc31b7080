#include "sales/ListaVendas.h"

#include "platform/db/FoldedSearch.h"

#include <QDateTime>
#include <QRegularExpression>

namespace exq::sales {

namespace {

const char* const kColunas =
    "SELECT V.idVenda, V.cdVenda, V.dtVenda, V.idOS, V.idFormaPagamento, V.vlTotalVenda, V.qtParcelas,"
    " V.idUsuarioVende, V.idFilialVende, V.dsObservacao, V.idPessoa, V.nnEnderecoReside, V.dsComplementoReside,"
    " V.idLogradouroReside, V.idRepresentante, V.idContrato, V.flVendaUsoFuturo, O.cdOS, P.flPessoaFisica,"
    " PV.nmPessoa AS Atendente, P.nmPessoa AS Cliente, FP.nmFormaPagamento, F.nmFilial,"
    " PR.nmPessoa AS Representante, F.idEmpresa, C.cdContrato";

const char* const kJuncoes = "FROM funVenda V\n"
                             "JOIN tbgPessoa P ON P.idPessoa = V.idPessoa\n"
                             "JOIN tbgPessoa PV ON PV.idPessoa = V.idUsuarioVende\n"
                             "JOIN tbgFilial F ON F.idFilial = V.idFilialVende\n"
                             "LEFT JOIN funOS O ON O.idOS = V.idOS\n"
                             "LEFT JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = V.idFormaPagamento\n"
                             "LEFT JOIN tbgPessoa PR ON PR.idPessoa = V.idRepresentante\n"
                             "LEFT JOIN cntContrato C ON C.idContrato = V.idContrato";

void contem(ListaVendasMontada& r, db::Connection& conexao, const char* tabela, const char* coluna, const char* alias,
            const QString& texto)
{
    const db::SqlCondition c = db::FoldedSearch::contains(conexao, {.table = QString::fromLatin1(tabela),
                                                                    .column = QString::fromLatin1(coluna),
                                                                    .text = texto,
                                                                    .alias = QString::fromLatin1(alias)});
    r.linhas << QStringLiteral("AND ") + c.sql;
    for (const auto& [nome, valor] : c.params.items())
        r.params.add(nome, valor);
}

} // namespace

QDate DataDigitada(const QString& texto)
{
    static const QRegularExpression formato(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})$"));
    const auto m = formato.match(texto.trimmed());
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QString NumeroDigitado(const QString& texto)
{
    static const QRegularExpression formato(QStringLiteral("^\\d{1,18}$"));
    const QString t = texto.trimmed();
    return formato.match(t).hasMatch() ? t : QString();
}

ListaVendasMontada MontaListaVendas(db::Connection& conexao, const CriteriosListaVendas& c)
{
    ListaVendasMontada r;
    r.linhas << QString::fromLatin1(kColunas) << QString::fromLatin1(kJuncoes) << QStringLiteral("WHERE 1 = 1");
    if (c.idVenda > 0) {
        r.linhas << QStringLiteral("AND V.idVenda = :idVenda");
        r.params.add(QStringLiteral(":idVenda"), c.idVenda);
    } else if (c.buscando) {
        switch (c.localizaPor) {
        case LocalizaVendaPor::CodigoVenda:
        case LocalizaVendaPor::NumeroOS: {
            const QString n = NumeroDigitado(c.texto);
            if (n.isEmpty()) {
                r.recusa = QString::fromUtf8(kInformeNumero);
                return r;
            }
            if (c.localizaPor == LocalizaVendaPor::CodigoVenda) {
                r.linhas << QStringLiteral("AND V.cdVenda = :codigo");
                r.params.add(QStringLiteral(":codigo"), n.toLongLong());
            } else {
                r.linhas << QStringLiteral("AND O.cdOS = :codigo");
                r.params.add(QStringLiteral(":codigo"), n.toLongLong());
            }
            break;
        }
        case LocalizaVendaPor::DataVenda: {
            const QDate dia = DataDigitada(c.texto);
            if (!dia.isValid()) {
                r.recusa = QString::fromUtf8(kInformeData);
                return r;
            }
            // The day from its start, inclusive, to the next day's, exclusive.
            r.linhas << QStringLiteral("AND V.dtVenda >= :de AND V.dtVenda < :ate");
            r.params.add(QStringLiteral(":de"), QDateTime(dia, QTime(0, 0)));
            r.params.add(QStringLiteral(":ate"), QDateTime(dia.addDays(1), QTime(0, 0)));
            break;
        }
        case LocalizaVendaPor::NomeComprador:
            contem(r, conexao, "tbgPessoa", "nmPessoa", "P", c.texto.trimmed());
            break;
        case LocalizaVendaPor::Filial:
            contem(r, conexao, "tbgFilial", "nmFilial", "F", c.texto.trimmed());
            break;
        case LocalizaVendaPor::Atendente:
            contem(r, conexao, "tbgPessoa", "nmPessoa", "PV", c.texto.trimmed());
            break;
        }
    }
    r.linhas << QStringLiteral("ORDER BY V.dtVenda DESC, V.idVenda DESC");
    return r;
}

ListaVendasMontada MontaLocalizaVenda(db::Connection& conexao, int item, const QString& texto)
{
    ListaVendasMontada r;
    r.linhas << QStringLiteral("SELECT V.idVenda, V.cdVenda, V.dtVenda, O.cdOS, P.nmPessoa")
             << QStringLiteral("FROM funVenda V") << QStringLiteral("LEFT JOIN funOS O ON O.idOS = V.idOS")
             << QStringLiteral("LEFT JOIN tbgPessoa P ON P.idPessoa = V.idPessoa") << QStringLiteral("WHERE 1 = 1");
    if (item == 0 || item == 1) {
        const QString n = NumeroDigitado(texto);
        if (n.isEmpty()) {
            r.recusa = QString::fromUtf8(kInformeNumero);
            return r;
        }
        r.linhas << (item == 0 ? QStringLiteral("AND V.cdVenda = :codigo") : QStringLiteral("AND O.cdOS = :codigo"));
        r.params.add(QStringLiteral(":codigo"), n.toLongLong());
    } else if (item == 2) {
        contem(r, conexao, "tbgPessoa", "nmPessoa", "P", texto.trimmed());
    }
    r.linhas << QStringLiteral("ORDER BY V.dtVenda DESC, V.idVenda DESC");
    return r;
}

} // namespace exq::sales
