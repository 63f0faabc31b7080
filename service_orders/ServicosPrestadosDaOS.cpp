/*
 * Loads and saves the services rendered on an order, along with the catalog, team, premium and
 * value data needed to enter one. The readers turn query rows into plain structs, and the catalog
 * and team lists can look at the services of an order or of a sale, as donoDosServicos decides.
 * Insert, change and delete each call stored procedures inside one transaction and add a history
 * line, so a service and its history are committed together. Insert and change share their
 * parameter list and also zero the premiums of the services they replace. ItensAlterados and
 * TemTrasladoRastreavel work only on data already in memory.
 */
#include "service_orders/ServicosPrestadosDaOS.h"

#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "service_orders/Procedimento.h"
#include "service_orders/Public.h"

namespace exq::service_orders {

namespace {

// Keys start at 1, so 0 or less means that nothing was chosen and goes to the server as NULL
// instead of as a key.
QVariant chaveOuNulo(int chave)
{
    return chave >= 1 ? QVariant(chave) : QVariant();
}

// Only a text of length zero becomes NULL. Blanks count as text, so the caller trims first where
// they should not.
QVariant textoOuNulo(const QString& texto)
{
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

// QVariant has no constructor for Money, so the value is wrapped as a custom type and stays exact
// instead of passing through a double.
QVariant dinheiro(Money valor)
{
    return QVariant::fromValue(valor);
}

// The parameters both SPIfunServicoPrestadoOS and SPUfunServicoPrestadoOS take.
void parametros(db::StoredProc& sp, const ServicoPrestado& s)
{
    // The order's key is added apart because the shared list is also callable on its own, by code
    // that has no order to name.
    ParametrosDoServicoPrestado(sp, s);
    sp.setParam(QStringLiteral("@idOS"), s.idOS);
}

} // namespace

// Fields that do not apply to the kind of service are sent as NULL, whatever the struct still
// holds. Leftovers from a service type chosen earlier are therefore not stored.
void ParametrosDoServicoPrestado(db::StoredProc& sp, const ServicoPrestado& s)
{
    // A transfer carries its start and end even when its type does not demand them. Places and
    // distance are for transfers alone.
    const bool datas = s.flTraslado || s.flExigeDataHora;
    // A career and a typed name exclude each other: with a career the name goes as NULL, and
    // without one the trimmed name is sent, or NULL when it is blank. LeituraServicosPrestadosDaOS
    // relies on this order of preference to show the name.
    const bool executante = s.idCarreiraExecutante >= 1;
    // Without a helper the helper's premium is NULL and not 0. The performer's premium is sent in
    // both cases, since the performer may be known by name only.
    const bool ajudante = s.idCarreiraAjudante >= 1;
    sp.setParam(QStringLiteral("@dsDe"), s.flTraslado ? QVariant(s.dsDe.toUpper()) : QVariant())
        .setParam(QStringLiteral("@dsPara"), s.flTraslado ? QVariant(s.dsPara.toUpper()) : QVariant())
        .setParam(QStringLiteral("@qtServicoPrestado"), s.flTraslado ? QVariant(s.km) : QVariant())
        .setParam(QStringLiteral("@idVeiculo"), chaveOuNulo(s.idVeiculo))
        .setParam(QStringLiteral("@dtHrInicioVeiculo"), datas ? QVariant(s.inicio) : QVariant())
        .setParam(QStringLiteral("@dtHrFimVeiculo"), datas ? QVariant(s.fim) : QVariant())
        .setParam(QStringLiteral("@idCarreiraExecutante"), chaveOuNulo(s.idCarreiraExecutante))
        .setParam(QStringLiteral("@nmExecutante"), executante ? QVariant() : textoOuNulo(s.nmExecutante.trimmed()))
        .setParam(QStringLiteral("@idCarreiraAjudante"), chaveOuNulo(s.idCarreiraAjudante))
        .setParam(QStringLiteral("@vlComissaoAjudante"), ajudante ? dinheiro(s.vlComissaoAjudante) : QVariant())
        .setParam(QStringLiteral("@idFilialPrestadora"), chaveOuNulo(s.idFilialPrestadora))
        .setParam(QStringLiteral("@idServicoPrestado"), s.idServicoPrestado)
        .setParam(QStringLiteral("@vlComissaoExecutante"), dinheiro(s.vlComissaoExecutante))
        .setParam(QStringLiteral("@vlCusto"), dinheiro(s.vlCusto))
        .setParam(QStringLiteral("@flComissaoZerada"), s.flComissaoZerada ? 1 : 0);
}

namespace {

// Runs on the caller's connection, so the line belongs to the transaction the caller has open. The
// author is stored as the person of the history line.
void historico(db::Connection& conn, int idOS, const Autor& autor, const QString& texto)
{
    db::StoredProc sp(conn, QString::fromLatin1(kSPIfunHistoricoOs2));
    sp.setParam(QStringLiteral("@dsHistorico"), texto)
        .setParam(QStringLiteral("@idOs"), idOS)
        .setParam(QStringLiteral("@idPessoa"), autor.idUsuario);
    ExecutaOuFalha(sp);
}

// The premium of each replaced service is zeroed on the server.
void marcaSubstituidos(db::Connection& conn, const QList<int>& substituidos)
{
    // One procedure call is made for each key, and an empty list does nothing.
    for (const int id : substituidos) {
        db::StoredProc sp(conn, QStringLiteral("SPUfunServicoPrestadoOSValorComisao"));
        sp.setParam(QStringLiteral("@idServicoPrestadoOS"), id);
        ExecutaOuFalha(sp);
    }
}

// Whose services a list counts: the order's, or else the sale's (a fixed table and column).
struct Dono {
    QString tabela;
    QString coluna;
    QVariant chave;
};
// The order wins when both keys are given. With order 0 and sale 57 the sale's table is used. With
// neither, the order's table is searched for the key received, for example 0. The table and column
// go into the SQL text, which is why they come only from the literals here, while the key is
// bound.
Dono donoDosServicos(int idOS, qint64 idVenda)
{
    if (idOS > 0 || idVenda <= 0)
        return {QStringLiteral("funServicoPrestadoOS"), QStringLiteral("idOS"), idOS};
    return {QStringLiteral("funServicoPrestadoVenda"), QStringLiteral("idVenda"), idVenda};
}

QTime hora(const QVariant& valor)
{
    // The column may arrive as a time or as text. A value such as 08:30:00.000 does not fit the
    // first format, so its first five characters are read as 08:30. Text that fits neither format
    // gives an invalid QTime.
    const QString texto = valor.toString().trimmed();
    QTime t = QTime::fromString(texto, QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(texto.left(5), QStringLiteral("HH:mm"));
    return t;
}

} // namespace

// Copies only what the premium calculation reads, so that calculation does not depend on the
// catalog row. A new premium field on the type has to be added here as well to reach it.
TipoParaPremio TipoServicoPrestado::ParaPremio() const
{
    TipoParaPremio t;
    t.diaria = flDiaria;
    t.porFaixas = flComissaoPorFaixas;
    t.porHora = flComissaoPorHora;
    t.executante = vlComissaoExecutante;
    t.ajudante = vlComissaoAjudante;
    t.sobreAvisoExecutante = vlComissaoSobreAvisoExecutante;
    t.sobreAvisoAjudante = vlComissaoSobreAvisoAjudante;
    return t;
}

// Builds the list of changed fields as one text, in the order of the table below, and returns an
// empty text when none of them differs.
QString ItensAlterados(const ServicoPrestado& antes, const ServicoPrestado& depois)
{
    // The date and the time of day are compared as separate texts, so each is reported on its own.
    // Moving the start from 08:00 on one day to 08:00 on the next adds only "Dt. Inicio. ". A
    // change in the seconds alone is not reported, and two unset values are equal because both
    // give an empty text.
    const auto data = [](const QDateTime& d) {
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
    const auto hora = [](const QDateTime& d) { return d.isValid() ? d.toString(QStringLiteral("HH:mm")) : QString(); };
    const std::pair<bool, const char*> campos[] = {
        {depois.idServicoPrestado != antes.idServicoPrestado, "Serv. Prestado. "},
        {depois.idFilialPrestadora != antes.idFilialPrestadora, "Filial Prestadora. "},
        {depois.idCarreiraExecutante != antes.idCarreiraExecutante, "Executante. "},
        {depois.idCarreiraAjudante != antes.idCarreiraAjudante, "Ajudante. "},
        {depois.idVeiculo != antes.idVeiculo, "Veiculo. "},
        {data(depois.inicio) != data(antes.inicio), "Dt. Inicio. "},
        {hora(depois.inicio) != hora(antes.inicio), "HR. Inicio. "},
        {data(depois.fim) != data(antes.fim), "Dt. Fim. "},
        {hora(depois.fim) != hora(antes.fim), "HR. Fim. "},
        {depois.dsDe != antes.dsDe, "Translado De. "},
        {depois.dsPara != antes.dsPara, "Translado Para. "},
        {depois.km != antes.km, "Km. Translado. "},
    };
    QString alterados;
    for (const auto& [mudou, texto] : campos)
        if (mudou)
            alterados += QString::fromUtf8(texto);
    return alterados;
}

std::vector<TipoServicoPrestado> TiposDeServicoPrestado(db::Connection& conn, int idOS, qint64 idVenda)
{
    std::vector<TipoServicoPrestado> tipos;
    const Dono dono = donoDosServicos(idOS, idVenda);
    // Existe is counted only for types marked as unique and is 0 for the others, however often
    // they were used. A value above 0 thus means that a unique service is already entered for this
    // order or sale.
    db::Query q(
        conn,
        QStringLiteral("SELECT SP.*, CASE WHEN SP.flUnico = 1 THEN (SELECT COUNT(*) FROM %1 S "
                       "WHERE S.%2 = :dono AND S.idServicoPrestado = SP.idServicoPrestado) ELSE 0 END AS Existe "
                       "FROM funServicoPrestado SP ORDER BY SP.nmServicoPrestado, SP.idServicoPrestado")
            .arg(dono.tabela, dono.coluna),
        {{":dono", dono.chave}});
    while (q.next()) {
        TipoServicoPrestado t;
        t.idServicoPrestado = int(q.integer(QStringLiteral("idServicoPrestado")));
        t.nmServicoPrestado = q.text(QStringLiteral("nmServicoPrestado")).trimmed();
        t.flTraslado = q.flag(QStringLiteral("flTraslado"));
        t.flDiaria = q.flag(QStringLiteral("flDiaria"));
        t.flTanato = q.flag(QStringLiteral("flTanato"));
        t.flExigeDataHora = q.flag(QStringLiteral("flExigeDataHora"));
        t.flAlteraStatusOS = q.flag(QStringLiteral("flAlteraStatusOS"));
        t.flExigeFilial = q.flag(QStringLiteral("flExigeFilial"));
        t.flUnico = q.flag(QStringLiteral("flUnico"));
        t.flExecutante = q.flag(QStringLiteral("flExecutante"));
        t.flLiberacaoStatusOS = q.flag(QStringLiteral("flLiberacaoStatusOS"));
        t.flComissaoPorFaixas = q.flag(QStringLiteral("flComissaoPorFaixas"));
        t.flComissaoPorHora = q.flag(QStringLiteral("flComissaoPorHora"));
        t.vlCusto = q.money(QStringLiteral("vlCusto"));
        t.vlComissaoExecutante = q.money(QStringLiteral("vlComissaoExecutante"));
        t.vlComissaoAjudante = q.money(QStringLiteral("vlComissaoAjudante"));
        t.vlComissaoSobreAvisoExecutante = q.money(QStringLiteral("vlComissaoSobreAvisoExecutante"));
        t.vlComissaoSobreAvisoAjudante = q.money(QStringLiteral("vlComissaoSobreAvisoAjudante"));
        t.Existe = int(q.integer(QStringLiteral("Existe")));
        tipos.push_back(std::move(t));
    }
    return tipos;
}

// Lists the active careers and marks the people who already worked on the order or sale. A nonzero
// idFuncionario means the employee performed or helped in one of its services. The match is by
// employee, so each active career of that person is marked, including one not used in the service.
std::vector<PessoaDaEquipe> EquipeDaOS(db::Connection& conn, int idOS, qint64 idVenda)
{
    std::vector<PessoaDaEquipe> equipe;
    const Dono dono = donoDosServicos(idOS, idVenda);
    // The few services give their employees once each; the careers join them by employee.
    db::Query q(conn,
                QStringLiteral("SELECT V.idCarreira, V.nmFuncionario, COALESCE(T.idFuncionario, 0) AS idFuncionario "
                               "FROM dbFolha.vwCarreiraAtiva V "
                               "LEFT JOIN (SELECT DISTINCT C.idFuncionario FROM %1 S "
                               "JOIN dbFolha.folCarreira C ON C.idCarreira = S.idCarreiraExecutante "
                               "OR C.idCarreira = S.idCarreiraAjudante WHERE S.%2 = :dono) T "
                               "ON T.idFuncionario = V.idFuncionario "
                               "WHERE V.dtFim IS NULL ORDER BY V.nmFuncionario, V.idCarreira")
                    .arg(dono.tabela, dono.coluna),
                {{":dono", dono.chave}});
    while (q.next())
        equipe.push_back({int(q.integer(QStringLiteral("idCarreira"))),
                          q.text(QStringLiteral("nmFuncionario")).trimmed(),
                          int(q.integer(QStringLiteral("idFuncionario")))});
    return equipe;
}

// An empty result means that the career is not in the active view, which the caller can tell apart
// from a career with both flags off.
std::optional<CarreiraParaPremio> CarreiraParaPremioDe(db::Connection& conn, int idCarreira)
{
    db::Query q(
        conn, QStringLiteral("SELECT flPorHora, flTercoSalarioBase FROM dbFolha.vwCarreiraAtiva WHERE idCarreira = :c"),
        {{":c", idCarreira}});
    if (!q.next())
        return std::nullopt;
    return CarreiraParaPremio{q.flag(QStringLiteral("flPorHora")), q.flag(QStringLiteral("flTercoSalarioBase"))};
}

// The bands come sorted by their start, then by their end, with the key as the last tie-break, so
// equal bands keep a stable order.
QList<FaixaDePremio> FaixasDePremio(db::Connection& conn, int idServicoPrestado)
{
    QList<FaixaDePremio> faixas;
    db::Query q(conn,
                QStringLiteral("SELECT * FROM funComissaoServicoPrestado WHERE idServicoPrestado = :s "
                               "ORDER BY qtDe, qtAte, idComissao"),
                {{":s", idServicoPrestado}});
    while (q.next())
        faixas.append({int(q.integer(QStringLiteral("idComissao"))), int(q.integer(QStringLiteral("qtDe"))),
                       int(q.integer(QStringLiteral("qtAte"))), q.money(QStringLiteral("vlComissaoExecutante")),
                       q.money(QStringLiteral("vlComissaoAjudante")),
                       q.money(QStringLiteral("vlComissaoSobreAvisoExecutante")),
                       q.money(QStringLiteral("vlComissaoSobreAvisoAjudante"))});
    return faixas;
}

// Rows are sorted by weekday and start time. A time that hora cannot read is still added, as an
// invalid QTime.
QList<HoraDePremio> HorasDePremio(db::Connection& conn, int idServicoPrestado)
{
    QList<HoraDePremio> horas;
    db::Query q(conn,
                QStringLiteral("SELECT * FROM funServicoPrestadoComissaoPorHora WHERE idServicoPrestado = :s "
                               "ORDER BY nnDiaSemana, hrInicio, idRegistro"),
                {{":s", idServicoPrestado}});
    while (q.next())
        horas.append({int(q.integer(QStringLiteral("nnDiaSemana"))), hora(q.value(QStringLiteral("hrInicio"))),
                      hora(q.value(QStringLiteral("hrFim"))), q.money(QStringLiteral("vlComissao")),
                      q.money(QStringLiteral("vlComissaoSobreAviso"))});
    return horas;
}

// Two periods overlap when each starts before the other ends. Against a stored 08:00 to 10:00, a
// request for 09:00 to 11:00 counts, and one for 10:00 to 12:00 does not, since both comparisons
// are strict. Passing the service's own key as excluido keeps it from colliding with itself while
// it is edited. Rows with a null start or end do not count.
int ServicosDoVeiculoNoPeriodo(db::Connection& conn, int idVeiculo, const QDateTime& inicio, const QDateTime& fim,
                               int excluido)
{
    return conn
        .scalar(QStringLiteral("SELECT COUNT(*) FROM funServicoPrestadoOS WHERE idVeiculo = :v "
                               "AND dtHrInicioVeiculo < :fim AND dtHrFimVeiculo > :inicio "
                               "AND idServicoPrestadoOS <> :excluido"),
                {{":v", idVeiculo}, {":inicio", inicio}, {":fim", fim}, {":excluido", excluido}})
        .toInt();
}

ValoresDaOS ValoresParaServicos(db::Connection& conn, int idOS, int idTipoOSSemTotal)
{
    ValoresDaOS v;
    db::Query q(conn,
                QStringLiteral("SELECT T.vlTotal, T.vlLancado, O.idTipoOS FROM %1 T JOIN funOS O ON O.idOS = T.idOS "
                               "WHERE T.idOS = :os")
                    .arg(QString::fromLatin1(kVwTotalLiquidoOS)),
                {{":os", idOS}});
    // An order that the view does not return leaves both values at their defaults.
    if (!q.next())
        return v;
    // For orders of the given type the total is left at its default on purpose of the parameter,
    // while the posted amount is still filled in.
    if (q.integer(QStringLiteral("idTipoOS")) != idTipoOSSemTotal)
        v.vlTotalOS = q.money(QStringLiteral("vlTotal"));
    v.vlTotalParcela = q.money(QStringLiteral("vlLancado"));
    return v;
}

// Returns the new keys in the same order as the services passed in. The commit comes after all
// inserts, history lines and replacements, so a failure that leaves the function early commits
// none of them.
QList<int> InsereServicosPrestados(db::Connection& conn, const QList<ServicoPrestado>& servicos,
                                   const QStringList& historicos, const QList<int>& substituidos, const Autor& autor)
{
    QList<int> chaves;
    db::Transaction tx(conn);
    for (qsizetype i = 0; i < servicos.size(); ++i) {
        const ServicoPrestado& s = servicos[i];
        db::StoredProc sp(conn, QStringLiteral("SPIfunServicoPrestadoOS"));
        parametros(sp, s);
        // The key is passed as NULL because the procedure assigns it. It is read back as an output
        // after the call.
        sp.setParam(QStringLiteral("@idUsuarioCadastro"), autor.idUsuario)
            .setParam(QStringLiteral("@dtCadastro"), autor.agora)
            .setParam(QStringLiteral("@idServicoPrestadoOS"), QVariant());
        ExecutaOuFalha(sp);
        chaves << sp.output(QStringLiteral("@idServicoPrestadoOS")).toInt();
        // The texts are matched to the services by position. If the list is shorter, value gives
        // an empty text and the history line is still written.
        historico(conn, s.idOS, autor, historicos.value(i));
    }
    // The replaced services are zeroed once, after the whole batch, and within the same
    // transaction. Otherwise their premiums could be lost while the new services were not saved.
    marcaSubstituidos(conn, substituidos);
    tx.commit();
    return chaves;
}

// The user and time of registration are not sent, unlike on insert. The service's own key says
// which row to change.
void AlteraServicoPrestado(db::Connection& conn, const ServicoPrestado& servico, const QString& texto,
                           const QList<int>& substituidos, const Autor& autor)
{
    db::Transaction tx(conn);
    db::StoredProc sp(conn, QStringLiteral("SPUfunServicoPrestadoOS"));
    parametros(sp, servico);
    sp.setParam(QStringLiteral("@idServicoPrestadoOS"), servico.idServicoPrestadoOS);
    ExecutaOuFalha(sp);
    marcaSubstituidos(conn, substituidos);
    historico(conn, servico.idOS, autor, texto);
    tx.commit();
}

// The order's key is needed only for the history line, since the service is deleted by its own
// key.
void ExcluiServicoPrestado(db::Connection& conn, int idOS, int idServicoPrestadoOS, const QString& texto,
                           const Autor& autor)
{
    db::Transaction tx(conn);
    db::StoredProc sp(conn, QStringLiteral("SPDfunServicoPrestadoOS"));
    sp.setParam(QStringLiteral("@idServicoPrestadoOS"), idServicoPrestadoOS);
    ExecutaOuFalha(sp);
    historico(conn, idOS, autor, texto);
    tx.commit();
}

db::Connection::Statement LeituraServicosPrestadosDaOS(int idOS)
{
    // The careers and the vehicle are left joined, so a service without a helper, a vehicle or a
    // performer's career is still listed. The performer's name comes from the career's employee,
    // or else from the typed name. Without a vehicle the Veiculo column still holds the separator
    // " - ".
    return {QStringLiteral("SELECT SPO.*, SP.nmServicoPrestado, SP.flGerarLinkAcompanhamento, F.nmFilial, U.nmLogin, "
                           "COALESCE(FE.nmFuncionario, SPO.nmExecutante) AS Executante, FA.nmFuncionario AS Auxiliar, "
                           "TRIM(COALESCE(V.nnVeiculo, '')) || ' - ' || TRIM(COALESCE(V.dsPlaca, '')) AS Veiculo "
                           "FROM funServicoPrestadoOS SPO "
                           "JOIN funOS O ON O.idOS = SPO.idOS "
                           "JOIN tbgFilial F ON F.idFilial = SPO.idFilialPrestadora "
                           "JOIN funServicoPrestado SP ON SP.idServicoPrestado = SPO.idServicoPrestado "
                           "JOIN segUsuario U ON U.idPessoa = SPO.idUsuarioCadastro "
                           "LEFT JOIN dbFolha.folCarreira CE ON CE.idCarreira = SPO.idCarreiraExecutante "
                           "LEFT JOIN dbFolha.folFuncionario FE ON FE.idFuncionario = CE.idFuncionario "
                           "LEFT JOIN dbFolha.folCarreira CA ON CA.idCarreira = SPO.idCarreiraAjudante "
                           "LEFT JOIN dbFolha.folFuncionario FA ON FA.idFuncionario = CA.idFuncionario "
                           "LEFT JOIN frtVeiculo V ON V.idVeiculo = SPO.idVeiculo "
                           "WHERE SPO.idOS = :os ORDER BY SPO.idServicoPrestadoOS"),
            {{":os", idOS}}};
}

std::vector<LinhaServicoPrestado> ServicosPrestadosDaOS(db::Connection& conn, int idOS)
{
    std::vector<LinhaServicoPrestado> linhas;
    const db::Connection::Statement leitura = LeituraServicosPrestadosDaOS(idOS);
    db::Query q(conn, leitura.sql, leitura.params);
    while (q.next()) {
        LinhaServicoPrestado l;
        l.idServicoPrestadoOS = int(q.integer(QStringLiteral("idServicoPrestadoOS")));
        l.idOS = int(q.integer(QStringLiteral("idOS")));
        l.idServicoPrestado = int(q.integer(QStringLiteral("idServicoPrestado")));
        l.nmServicoPrestado = q.text(QStringLiteral("nmServicoPrestado")).trimmed();
        l.nmFilial = q.text(QStringLiteral("nmFilial")).trimmed();
        l.idFilialPrestadora = int(q.integer(QStringLiteral("idFilialPrestadora")));
        l.Executante = q.text(QStringLiteral("Executante")).trimmed();
        l.Auxiliar = q.text(QStringLiteral("Auxiliar")).trimmed();
        l.idCarreiraExecutante = int(q.integer(QStringLiteral("idCarreiraExecutante")));
        l.idCarreiraAjudante = int(q.integer(QStringLiteral("idCarreiraAjudante")));
        l.nmExecutante = q.text(QStringLiteral("nmExecutante")).trimmed();
        l.dsDe = q.text(QStringLiteral("dsDe")).trimmed();
        l.dsPara = q.text(QStringLiteral("dsPara")).trimmed();
        // A null quantity leaves the field at its initial value, so it is not mistaken for a
        // distance of 0 that was entered.
        if (!q.isNull(QStringLiteral("qtServicoPrestado")))
            l.qtServicoPrestado = int(q.integer(QStringLiteral("qtServicoPrestado")));
        l.inicio = q.dateTime(QStringLiteral("dtHrInicioVeiculo"));
        l.fim = q.dateTime(QStringLiteral("dtHrFimVeiculo"));
        l.idVeiculo = int(q.integer(QStringLiteral("idVeiculo")));
        // The key is tested because the column is never empty: without a vehicle it would show
        // only the separator.
        l.Veiculo = l.idVeiculo > 0 ? q.text(QStringLiteral("Veiculo")) : QString();
        l.nmLogin = q.text(QStringLiteral("nmLogin")).trimmed();
        l.dtCadastro = q.dateTime(QStringLiteral("dtCadastro"));
        l.flGerarLinkAcompanhamento = q.flag(QStringLiteral("flGerarLinkAcompanhamento"));
        l.flComissaoZerada = q.flag(QStringLiteral("flComissaoZerada"));
        linhas.push_back(std::move(l));
    }
    return linhas;
}

// True as soon as one line has a vehicle, a type that allows the tracking link and an end still
// ahead. An end equal to agora no longer counts, and neither does a missing one. The start is not
// looked at, so a service that has not begun yet counts too.
bool TemTrasladoRastreavel(const std::vector<LinhaServicoPrestado>& linhas, const QDateTime& agora)
{
    for (const LinhaServicoPrestado& l : linhas)
        if (l.idVeiculo > 0 && l.flGerarLinkAcompanhamento && l.fim.isValid() && l.fim > agora)
            return true;
    return false;
}

} // namespace exq::service_orders
