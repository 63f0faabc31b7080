#include "service_orders/ListaOS.h"

#include "platform/db/Dialect.h"
#include "platform/db/Fold.h"
#include "platform/db/FoldedSearch.h"
#include "service_orders/Public.h"

#include <QRegularExpression>
#include <algorithm>

namespace exq::service_orders {

namespace {

// The order's own columns the screen loads; those read as 0 when Null follow.
const char* const kColunasOS[] = {
    "idOS", "cdOS", "dtOS", "dsNotaFiscal", "dtSepultamento", "dsLocalFalecimento", "dsLocalVelorio", "idCemiterio",
    "idLogradouroSolicitante", "nnEnderecoSolicitante", "dsComplementoEndereco", "idLogradouroVelorio",
    "nnEnderecoVelorio", "dsComplementoVelorio", "dsOBS", "vlCredito", "vlDesconto", "idUsuarioDesconto", "idContrato",
    "idPessoaFalecida", "idPessoaAvalista", "idPessoaSolicitante", "idMaeSolicitante", "idCausaMorte", "idMedico",
    "idParentescoSolicitante", "idParentescoContato1", "nmContato1", "cdTelefoneContato1", "idParentescoContato2",
    "nmContato2", "cdTelefoneContato2", "idTipoOS", "idTipoFalecido", "idFilialDestino", "idFilialCadastro",
    "idUsuarioCadastro", "idStatusOS", "nnBoletimOcorrencia", "flOSDeMembro", "nmMembroCorpo", "qtKmTraslado",
    "dtCerimonial", "nmCelebranteCerimonial", "nmSolicitanteCerimonial", "cdTelSolicitaCerimonial",
    "nmCantorCerimonial", "nmViolinoCerimonial", "idReligiaoCerimonial", "dsCerimonial", "idFilialTraslado",
    "flCortejoCarretinha", "flCortejoViatura", "idFilialCortejo", "qtKmCortejo", "idFilialTanatopraxia",
    "vlCreditoTaxaDoExequorio", "idLogradouroVelorio2", "nnEndVelorio2", "dsComplementoVelorio2", "vlLiberadoOS",
    "flAnexoCertidao", "flAtendimentoPorTelefone", "flOSSinistro", "flOSTerceirizada",
    // The row's version: "Alterar" asks whether the row is still this one.
    "nnVersao"};
const char* const kColunasOSZeroSeNulo[] = {"idCidadeCorpo",   "idEstadoCorpo",     "idIntermediador",
                                            "flOsForaAtuacao", "flTitularFalecido", "flComTrasladoAereo"};

QStringList colunas()
{
    QStringList linhas;
    for (const char* c : kColunasOS)
        linhas << QStringLiteral("OS.%1").arg(QLatin1String(c));
    for (const char* c : kColunasOSZeroSeNulo)
        linhas << QStringLiteral("COALESCE(OS.%1, 0) AS %1").arg(QLatin1String(c));
    linhas << QStringLiteral("COALESCE(OS.idServico, 0) AS idServicoGerouOS") << QStringLiteral("ST.nmStatusOS")
           << QStringLiteral("C.cdContrato")
           // The deceased; the order keeps the time of the death.
           << QStringLiteral("COALESCE(OS.dtFalecimento, PFF.dtFalecimento) AS dtFalecimento")
           << QStringLiteral("PFF.nnPeso") << QStringLiteral("PFF.nnAltura")
           << QStringLiteral("PFF.idTipoAposentadoria") << QStringLiteral("PF.nmPessoa AS Falecido")
           << QStringLiteral("PR.idProfissao") << QStringLiteral("EC.idEstadoCivil")
           << QStringLiteral("RL.idReligiao")
           // The deceased's row version: "Alterar" asks whether the person is still as read.
           << QStringLiteral("PFF.nnVersao AS nnVersaoFalecido")
           // The applicant: CPF of a natural person, CNPJ of a company.
           << QStringLiteral("PS.flPessoaFisica") << QStringLiteral("PS.nmPessoa AS nmSolicitante")
           << QStringLiteral("PS.dsEmail AS dsEmailSolicitante")
           << QStringLiteral(
                  "CASE WHEN PS.flPessoaFisica = 1 THEN PSF.cdCPF ELSE PSJ.cdCNPJ END AS cdCPFCNPJSolicitante")
           << QStringLiteral("PU.nmPessoa AS nmAtendente") << QStringLiteral("T.flAssociado")
           << QStringLiteral("CM.flNatural") << QStringLiteral("CE.nmCemiterio") << QStringLiteral("FL.idBanco")
           << QStringLiteral("FL.idFilialAdministrativa");
    // Prefix every line but the last with a comma.
    for (qsizetype i = 0; i + 1 < linhas.size(); ++i)
        linhas[i] += QLatin1Char(',');
    return linhas;
}

// The texts of the contract's plan services and the homologated account of the destination
// branch for the order's instalments: one small query per row of the page.
QStringList colunasPorLinha(db::Engine engine)
{
    const db::Dialect& d = db::Dialect::forEngine(engine);
    return {
        QStringLiteral(
            ", COALESCE((SELECT %1 FROM cntServicoContrato SC JOIN cntServico S ON S.idServico = SC.idServico"
            " WHERE SC.idContrato = OS.idContrato), '') AS Servicos")
            .arg(d.stringAgg(QStringLiteral("S.dsServico"), QStringLiteral("', '"))),
        QStringLiteral(", COALESCE((SELECT %1 FROM cntServicoContrato SC WHERE SC.idContrato = OS.idContrato), '')"
                       " AS idServicos")
            .arg(d.stringAgg(QStringLiteral("SC.idServico"), QStringLiteral("', '"))),
        QStringLiteral(", (SELECT MIN(CB.idContaBancaria) FROM finContaBancaria CB"
                       " JOIN finContaBancariaTipoFatura CT ON CT.idContaBancaria = CB.idContaBancaria"
                       " AND CT.idTipoFatura = :tipoFaturaOS"
                       " JOIN finContaBancariaFilial CF ON CF.idContaBancaria = CB.idContaBancaria"
                       " AND CF.idFilial = OS.idFilialDestino"
                       " WHERE CB.flHomologada = 1) AS idContaBancaria"),
    };
}

const QString kJuncoes = QStringLiteral("LEFT JOIN funTipoOS T ON T.idTipoOS = OS.idTipoOS\n"
                                        "LEFT JOIN FunStatusOS ST ON ST.idStatusOS = OS.idStatusOS\n"
                                        "LEFT JOIN tbgPessoa PF ON PF.idPessoa = OS.idPessoaFalecida\n"
                                        "LEFT JOIN tbgPessoaFisica PFF ON PFF.idPessoa = OS.idPessoaFalecida\n"
                                        "LEFT JOIN tbgPessoa PS ON PS.idPessoa = OS.idPessoaSolicitante\n"
                                        "LEFT JOIN tbgPessoaFisica PSF ON PSF.idPessoa = OS.idPessoaSolicitante\n"
                                        "LEFT JOIN tbgPessoaJuridica PSJ ON PSJ.idPessoa = OS.idPessoaSolicitante\n"
                                        "LEFT JOIN tbgPessoa PU ON PU.idPessoa = OS.idUsuarioCadastro\n"
                                        "LEFT JOIN FunCausaMorte CM ON CM.idCausaMorte = OS.idCausaMorte\n"
                                        "LEFT JOIN tbgFilial FL ON FL.idFilial = OS.idFilialDestino\n"
                                        "LEFT JOIN cntContrato C ON C.idContrato = OS.idContrato\n"
                                        "LEFT JOIN FunCemiterio CE ON CE.idCemiterio = OS.idCemiterio\n"
                                        "LEFT JOIN TbgProfissao PR ON PR.idProfissao = PFF.idProfissao\n"
                                        "LEFT JOIN TbgEstadoCivil EC ON EC.idEstadoCivil = PFF.idEstadoCivil\n"
                                        "LEFT JOIN TbgReligiao RL ON RL.idReligiao = PFF.idReligiao");

// A name that begins with the typed text, without regard to case and accents. The range over
// the folded name is what its index serves; the LIKE keeps the rows exact. PostgreSQL compares
// byte by byte ("C"), as the index does, whatever the database's collation.
QString comecaCom(db::Engine engine, const QString& alias, db::SqlParams& params, const QString& nome,
                  const QString& texto)
{
    const QString dobrado = db::fold(texto);
    params.add(nome + QStringLiteral("_de"), dobrado);
    // No folded name holds a character above the last one Unicode has.
    params.add(nome + QStringLiteral("_ate"), dobrado + QString::fromUcs4(U"\U0010FFFF", 1));
    params.add(nome, db::likeStartsWith(dobrado));
    const QString nomeDobrado =
        db::FoldedSearch::folded(QStringLiteral("tbgPessoa"), QStringLiteral("nmPessoa"), alias);
    const QString expressao =
        engine == db::Engine::Postgres ? QStringLiteral("%1 COLLATE \"C\"").arg(nomeDobrado) : nomeDobrado;
    return QStringLiteral("%1 >= %2_de AND %1 < %2_ate AND %3 LIKE %2 ESCAPE '\\'").arg(expressao, nome, nomeDobrado);
}

struct Filtro {
    QString juncao; // what the filter joins to funOS
    QString condicao;
    // What the page joins and tests instead, when it walks the orders another way than the
    // count reads them.
    QString juncaoDaPagina;
    QString condicaoDaPagina;
    db::SqlParams params;
    QString recusa;
};

// A name that begins many names: the page walks funOS newest first and stops as soon as it is
// full. SQLite gathers the keys of the name's persons once, from the folded name's index, and
// tests each order against them; PostgreSQL looks up each order's person by its key (it cannot
// flatten a LATERAL subquery with OFFSET 0, so the walk stays outermost).
void ordemPorOrdem(Filtro& f, const CriteriosListaOS& c, const QString& alias, const QString& coluna)
{
    if (c.engine == db::Engine::Postgres) {
        f.juncaoDaPagina = QStringLiteral("CROSS JOIN LATERAL (SELECT P.nmPessoaDobrado FROM tbgPessoa P"
                                          " WHERE P.idPessoa = OS.%2 OFFSET 0) %1")
                               .arg(alias, coluna);
        f.condicaoDaPagina = f.condicao;
        return;
    }
    f.juncaoDaPagina = QStringLiteral("INDEXED BY ixFunOS_dtOS");
    f.condicaoDaPagina =
        QStringLiteral("OS.%1 IN (SELECT %2.idPessoa FROM tbgPessoa %2 WHERE %3)").arg(coluna, alias, f.condicao);
}

void filtraPorNome(Filtro& f, const CriteriosListaOS& c, const QString& alias, const QString& coluna)
{
    f.juncao = QStringLiteral("JOIN tbgPessoa %1 ON %1.idPessoa = OS.%2").arg(alias, coluna);
    f.condicao = comecaCom(c.engine, alias, f.params, QStringLiteral(":nome"), c.texto);
    if (c.nomeComum)
        ordemPorOrdem(f, c, alias, coluna);
}

Filtro filtroDaBusca(const CriteriosListaOS& c)
{
    Filtro f;
    const QString texto = c.texto;
    switch (c.localizaPor) {
    case LocalizaPor::NumeroOS: {
        static const QRegularExpression digitos(QStringLiteral("^\\d{1,18}$"));
        const QString numero = texto.trimmed();
        if (!digitos.match(numero).hasMatch()) {
            f.recusa = QString::fromUtf8(kInformeNumero);
            return f;
        }
        f.condicao = QStringLiteral("OS.cdOS = :cdOS");
        f.params.add(QStringLiteral(":cdOS"), numero.toLongLong());
        break;
    }
    case LocalizaPor::NomeSolicitante:
        filtraPorNome(f, c, QStringLiteral("PS"), QStringLiteral("idPessoaSolicitante"));
        break;
    case LocalizaPor::NomeFalecido:
        filtraPorNome(f, c, QStringLiteral("PF"), QStringLiteral("idPessoaFalecida"));
        break;
    case LocalizaPor::CodigoContrato:
        f.juncao = QStringLiteral("JOIN cntContrato C ON C.idContrato = OS.idContrato");
        f.condicao = QStringLiteral("C.cdContrato = :cdContrato");
        f.params.add(QStringLiteral(":cdContrato"), texto.trimmed());
        break;
    case LocalizaPor::DataOS: {
        const QDate dia = DataDigitada(texto);
        if (!dia.isValid()) {
            f.recusa = QString::fromUtf8(kInformeData);
            return f;
        }
        f.condicao = QStringLiteral("OS.dtOS >= :dtDe AND OS.dtOS < :dtAte");
        f.params.add(QStringLiteral(":dtDe"), QDateTime(dia, QTime(0, 0)));
        f.params.add(QStringLiteral(":dtAte"), QDateTime(dia.addDays(1), QTime(0, 0)));
        break;
    }
    case LocalizaPor::FilialDestino:
        f.juncao = QStringLiteral("JOIN tbgFilial FL ON FL.idFilial = OS.idFilialDestino");
        f.condicao = QStringLiteral("fnFold(FL.nmFilial) LIKE :filial ESCAPE '\\'");
        f.params.add(QStringLiteral(":filial"), db::likeStartsWith(db::fold(texto)));
        // SQLite: the page folds each branch's name once, not once for every order it passes.
        if (c.engine == db::Engine::Sqlite)
            f.condicaoDaPagina = QStringLiteral("OS.idFilialDestino IN (SELECT FL.idFilial FROM tbgFilial FL WHERE "
                                                "fnFold(FL.nmFilial) LIKE :filial ESCAPE '\\')");
        break;
    }
    return f;
}

// The orders after the page's last one (its key bound as :aposOS) in the list's order: the date
// newest first, ties by the higher key. Orders without a date sort where the engine puts them in
// that order: last on SQLite, first on PostgreSQL. The last order's date is read by its key from
// the table, never bound back from the page: PostgreSQL's driver would round its microseconds.
// On PostgreSQL the range on the date alone is where a walk of the dates' index starts; on
// SQLite the unary plus keeps the search's own index for these tests of each row it finds.
QString aposUltima(db::Engine engine, bool ultimaSemData)
{
    const QString data = QStringLiteral("(SELECT UP.dtOS FROM funOS UP WHERE UP.idOS = :aposOS)");
    if (engine == db::Engine::Postgres)
        return ultimaSemData ? QStringLiteral("(OS.dtOS IS NOT NULL OR OS.idOS < :aposOS)")
                             : QStringLiteral("OS.dtOS <= %1 AND (OS.dtOS < %1 OR OS.idOS < :aposOS)").arg(data);
    return ultimaSemData
               ? QStringLiteral("+OS.dtOS IS NULL AND +OS.idOS < :aposOS")
               : QStringLiteral("(+OS.dtOS < %1 OR (+OS.dtOS = %1 AND +OS.idOS < :aposOS) OR +OS.dtOS IS NULL)")
                     .arg(data);
}

// How PostgreSQL plans the list's statements. Planning the page's columns (seventeen joins and
// three subqueries a row) costs ten to twenty times their run, so one plan is kept for every
// value wherever it serves every value as well (benchmark service_order_list, 1,000,000 orders:
// the list 2.6 ms kept against 19 ms planned at each open; a number, a contract, a day, a branch
// and the walk of a common name alike). The keys of a name that few persons begin are found
// through the persons of that name: a plan made without the name walks the orders newest first
// (20 ms against 2.5 ms for a rare name), so those keys, and the rows after their page, are
// planned for their values; the page's columns (ColunasDasChaves) still keep theirs.
db::Connection::Plan planoDaLista(const CriteriosListaOS& c)
{
    const bool porNome = c.localizaPor == LocalizaPor::NomeSolicitante || c.localizaPor == LocalizaPor::NomeFalecido;
    if (c.idOS <= 0 && c.buscando && porNome && !c.nomeComum)
        return db::Connection::Plan::ForValues;
    return db::Connection::Plan::Generic;
}

} // namespace

bool NomeComum(db::Connection& conexao, const QString& texto)
{
    db::SqlParams params;
    const QString condicao = comecaCom(conexao.engine(), QStringLiteral("P"), params, QStringLiteral(":nome"), texto);
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM tbgPessoa P WHERE %1 LIMIT %2) N")
                            .arg(condicao, QString::number(kNomesComuns));
    return conexao.scalar(sql, params).toInt() >= kNomesComuns;
}

QDate DataDigitada(const QString& texto)
{
    static const QRegularExpression formato(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})$"));
    const auto m = formato.match(texto.trimmed());
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

ListaOSMontada MontaListaOS(const CriteriosListaOS& criterios)
{
    ListaOSMontada r;
    Filtro filtro;
    if (criterios.idOS > 0) {
        filtro.condicao = QStringLiteral("OS.idOS = :idOS");
        filtro.params.add(QStringLiteral(":idOS"), criterios.idOS);
    } else if (criterios.buscando) {
        filtro = filtroDaBusca(criterios);
        if (!filtro.recusa.isEmpty()) {
            r.recusa = filtro.recusa;
            return r;
        }
    }
    const auto onde = [](const QString& condicao) {
        return condicao.isEmpty() ? QString() : QStringLiteral("WHERE ") + condicao;
    };
    const auto de = [](const QString& juncao) {
        return QStringLiteral("FROM funOS OS") + (juncao.isEmpty() ? QString() : u' ' + juncao);
    };
    const bool paginaPropria = !filtro.condicaoDaPagina.isEmpty();
    const QString daPagina = de(paginaPropria ? filtro.juncaoDaPagina : filtro.juncao);
    QString condicaoDaPagina = paginaPropria ? filtro.condicaoDaPagina : filtro.condicao;
    db::SqlParams paramsDaPagina = filtro.params;
    if (criterios.aposIdOS > 0) {
        const QString apos = aposUltima(criterios.engine, criterios.aposSemData);
        condicaoDaPagina =
            condicaoDaPagina.isEmpty() ? apos : QStringLiteral("(%1) AND %2").arg(condicaoDaPagina, apos);
        paramsDaPagina.add(QStringLiteral(":aposOS"), criterios.aposIdOS);
    }
    const QString ondeNaPagina = onde(condicaoDaPagina);
    // The limit is a number of the program, never typed text.
    const int limite = criterios.limite > 0 ? criterios.limite : 1;

    const QString chaves = QStringLiteral("SELECT OS.idOS, OS.dtOS %1 %2 ORDER BY OS.dtOS DESC, OS.idOS DESC LIMIT %3")
                               .arg(daPagina, ondeNaPagina, QString::number(limite));
    r.linhas << QStringLiteral("SELECT");
    r.linhas << colunas();
    r.linhas << colunasPorLinha(criterios.engine);
    r.linhas << QStringLiteral("FROM (%1) PAG").arg(chaves);
    r.linhas << QStringLiteral("JOIN funOS OS ON OS.idOS = PAG.idOS");
    r.linhas << kJuncoes;
    r.linhas << QStringLiteral("ORDER BY PAG.dtOS DESC, PAG.idOS DESC");
    r.params = paramsDaPagina;
    r.params.add(QStringLiteral(":tipoFaturaOS"), kTipoFaturaOS);

    // A search by a name's or a branch's beginning finds its first page's keys through the
    // name's index (or walks the orders), then reads the page's columns by those keys alone.
    const bool comecaComTexto = criterios.localizaPor == LocalizaPor::NomeSolicitante ||
                                criterios.localizaPor == LocalizaPor::NomeFalecido ||
                                criterios.localizaPor == LocalizaPor::FilialDestino;
    if (criterios.buscando && criterios.idOS <= 0 && criterios.aposIdOS <= 0 && comecaComTexto) {
        r.chaves = chaves;
        r.paramsDasChaves = paramsDaPagina;
    }
    r.plano = planoDaLista(criterios);

    r.contagem = QStringLiteral("SELECT COUNT(*) %1 %2").arg(de(filtro.juncao), onde(filtro.condicao));
    r.paramsContagem = filtro.params;
    return r;
}

ColunasDasOS ColunasDasChaves(db::Engine engine, const QList<qlonglong>& chaves)
{
    ColunasDasOS r;
    const qsizetype vagas = std::max<qsizetype>(kChavesDaPagina, chaves.size());
    QStringList nomes;
    for (qsizetype i = 0; i < vagas; ++i) {
        const QString nome = QStringLiteral(":chave%1").arg(i);
        nomes << nome;
        // No key at all: every slot Null, which no order has (the columns without a row).
        r.params.add(nome, chaves.isEmpty() ? QVariant(QMetaType::fromType<qlonglong>())
                                            : QVariant(chaves.at(std::min(i, chaves.size() - 1))));
    }
    QStringList linhas{QStringLiteral("SELECT")};
    linhas << colunas();
    linhas << colunasPorLinha(engine);
    linhas << QStringLiteral("FROM funOS OS");
    linhas << kJuncoes;
    linhas << QStringLiteral("WHERE OS.idOS IN (%1)").arg(nomes.join(QStringLiteral(", ")));
    linhas << QStringLiteral("ORDER BY OS.dtOS DESC, OS.idOS DESC");
    r.sql = linhas.join(QLatin1Char('\n'));
    r.params.add(QStringLiteral(":tipoFaturaOS"), kTipoFaturaOS);
    return r;
}

} // namespace exq::service_orders
