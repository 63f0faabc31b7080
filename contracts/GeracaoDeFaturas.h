#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class TGeral;

namespace exq {
class TIniFile;
namespace db {
class Connection;
}
} // namespace exq

namespace exq::contracts {

// One plan service to bill. The list and its items belong to the caller.
struct TServico {
    int idServico = 0;
    QDateTime dtLimiteValorAntigo; // filled by the caller; not read by the generation
    QDateTime dtInicioValorNovo;   // filled by the caller; not read by the generation
    bool flTaxaTemporaria = false; // not read: the temporary flag comes from cntServico
    QString cdRefInicio;           // 'mm/yyyy': first month a temporary service is billed
    QString cdRefFim;              // 'mm/yyyy': last month a temporary service is billed
};

// What a run needs of the session: the connection, the login that signs the writes and the
// Config.ini that takes the line of a failed run (none: nothing is written).
struct SessaoDaGeracao {
    db::Connection& db;
    QString nmLogin;
    TIniFile* Ini = nullptr;
};

// (Re)generates the monthly plan invoices of one contract from the month of DataIni to the
// month of DataFim: a month without an invoice gets one, an open one is rewritten with a fresh
// value and fresh service lines, a paid one is left alone. The run is all or nothing: it works
// in a savepoint of its own (a transaction when the caller holds none), undone on failure,
// when one line is written to Config.ini ([Administrativo] "Erro em dd/mm/yyyy hh:mm:ss") and
// False comes back. A contract or services not found give False with nothing written.
bool GeraFaturas(SessaoDaGeracao sessao, int idContrato, int idTipoFatura, const QDate& DataIni, const QDate& DataFim,
                 bool AposUltimaPaga, const QList<TServico*>& ServicosAGerar, bool LancarComValorAntigo,
                 bool LancarComValorNovo);
// The same on the session's connection (DM), login and Config.ini.
bool GeraFaturas(TGeral& sessao, int idContrato, int idTipoFatura, const QDate& DataIni, const QDate& DataFim,
                 bool AposUltimaPaga, const QList<TServico*>& ServicosAGerar, bool LancarComValorAntigo,
                 bool LancarComValorNovo);

} // namespace exq::contracts
