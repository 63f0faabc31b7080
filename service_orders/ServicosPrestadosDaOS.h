#pragma once

// The services performed for an order (funServicoPrestadoOS): what the performed-service dialog
// reads (kinds, staff, vehicles, premium rules, the vehicle's other services), the list of the
// tab "Detalhamento", and the writes, each one transaction with its history lines.
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "service_orders/PremioServicoPrestado.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace exq::db {
class Connection;
class StoredProc;
} // namespace exq::db

namespace exq::service_orders {

// A kind of performed service (funServicoPrestado) as the dialog reads it. `Existe`: for a kind
// done once per order, how many of the order's services are of it; else 0.
struct TipoServicoPrestado {
    int idServicoPrestado = 0;
    QString nmServicoPrestado;
    bool flTraslado = false;
    bool flDiaria = false;
    bool flTanato = false;
    bool flExigeDataHora = false;
    bool flAlteraStatusOS = false;
    bool flExigeFilial = false;
    bool flUnico = false;
    bool flExecutante = false;
    bool flLiberacaoStatusOS = false;
    bool flComissaoPorFaixas = false;
    bool flComissaoPorHora = false;
    Money vlCusto;
    Money vlComissaoExecutante;
    Money vlComissaoAjudante;
    Money vlComissaoSobreAvisoExecutante;
    Money vlComissaoSobreAvisoAjudante;
    int Existe = 0;

    TipoParaPremio ParaPremio() const;
};

// Every kind by name, with `Existe` counted for the order (idOS > 0) or else the sale.
std::vector<TipoServicoPrestado> TiposDeServicoPrestado(db::Connection& conn, int idOS, qint64 idVenda = 0);

// A running career: `idFuncionario` is the employee when one of the employee's careers already
// executes or assists a service of the order, else 0.
struct PessoaDaEquipe {
    int idCarreira = 0;
    QString nmFuncionario;
    int idFuncionario = 0;
};
// The running careers by name, with the flag of the order (idOS > 0) or else the sale (one join).
std::vector<PessoaDaEquipe> EquipeDaOS(db::Connection& conn, int idOS, qint64 idVenda = 0);

// How a career is paid; nothing for a career that is not running.
std::optional<CarreiraParaPremio> CarreiraParaPremioDe(db::Connection& conn, int idCarreira);
QList<FaixaDePremio> FaixasDePremio(db::Connection& conn, int idServicoPrestado);
QList<HoraDePremio> HorasDePremio(db::Connection& conn, int idServicoPrestado);

// The performed services (of any order) of the vehicle whose period overlaps [inicio, fim),
// the row `excluido` left out.
int ServicosDoVeiculoNoPeriodo(db::Connection& conn, int idVeiculo, const QDateTime& inicio, const QDateTime& fim,
                               int excluido);

// The order's net total (0 for an order of `idTipoOSSemTotal`) and what its instalments launched.
struct ValoresDaOS {
    Money vlTotalOS;
    Money vlTotalParcela;
};
ValoresDaOS ValoresParaServicos(db::Connection& conn, int idOS, int idTipoOSSemTotal);

// One vehicle's performed service as the dialog gives it; `Parametros` applies the kind's rules
// (Null route, km and dates for what the kind does not use, Null assistant premium without an
// assistant, the typed executor only without a career).
struct ServicoPrestado {
    int idServicoPrestadoOS = 0;
    int idOS = 0;
    int idServicoPrestado = 0;
    bool flTraslado = false;
    bool flExigeDataHora = false;
    int idFilialPrestadora = 0;
    int idCarreiraExecutante = 0;
    int idCarreiraAjudante = 0;
    QString nmExecutante;
    int idVeiculo = 0;
    QString dsDe;
    QString dsPara;
    int km = 0;
    QDateTime inicio;
    QDateTime fim;
    Money vlCusto;
    Money vlComissaoExecutante;
    Money vlComissaoAjudante;
    bool flComissaoZerada = false;
};

// The parameters a performed service's insert and update take, but the key of its order or
// sale: the kind's rules applied as above.
void ParametrosDoServicoPrestado(db::StoredProc& sp, const ServicoPrestado& s);

// What a change altered, named as the history notes it, in this order: "Serv. Prestado. ",
// "Filial Prestadora. ", "Executante. ", "Ajudante. ", "Veiculo. ", "Dt. Inicio. ",
// "HR. Inicio. ", "Dt. Fim. ", "HR. Fim. ", "Translado De. ", "Translado Para. ",
// "Km. Translado. " (each only when it differs).
QString ItensAlterados(const ServicoPrestado& antes, const ServicoPrestado& depois);

struct Autor {
    int idUsuario = 0;
    QDateTime agora; // the server's clock
};

// Inserts the services (one per vehicle) with a history line each, and marks the replaced
// services of a daily rate, in one transaction. The keys of the new rows.
QList<int> InsereServicosPrestados(db::Connection& conn, const QList<ServicoPrestado>& servicos,
                                   const QStringList& historicos, const QList<int>& substituidos, const Autor& autor);
// Changes the row, marks the replaced services and writes the history line, in one transaction.
void AlteraServicoPrestado(db::Connection& conn, const ServicoPrestado& servico, const QString& historico,
                           const QList<int>& substituidos, const Autor& autor);
void ExcluiServicoPrestado(db::Connection& conn, int idOS, int idServicoPrestadoOS, const QString& historico,
                           const Autor& autor);

// A row of the tab's list.
struct LinhaServicoPrestado {
    int idServicoPrestadoOS = 0;
    int idOS = 0;
    int idServicoPrestado = 0;
    QString nmServicoPrestado;
    QString nmFilial;
    int idFilialPrestadora = 0;
    QString Executante;
    QString Auxiliar;
    int idCarreiraExecutante = 0;
    int idCarreiraAjudante = 0;
    QString nmExecutante;
    QString dsDe;
    QString dsPara;
    std::optional<int> qtServicoPrestado;
    QDateTime inicio; // invalid when Null
    QDateTime fim;
    int idVeiculo = 0;
    QString Veiculo;
    QString nmLogin;
    QDateTime dtCadastro;
    bool flGerarLinkAcompanhamento = false;
    bool flComissaoZerada = false;
};
std::vector<LinhaServicoPrestado> ServicosPrestadosDaOS(db::Connection& conn, int idOS);
// Its statement, for reads sent together (db::ReadsAhead).
db::Connection::Statement LeituraServicosPrestadosDaOS(int idOS);

// The first row, from the top, with a vehicle whose kind makes a tracking link and whose end
// is after `agora`.
bool TemTrasladoRastreavel(const std::vector<LinhaServicoPrestado>& linhas, const QDateTime& agora);

} // namespace exq::service_orders
