#pragma once

// Promissory-note redemptions: a client settles promissory notes in new instalments. The
// redemption (funResgatePromissoria) keeps the date, client, address, branch and observation;
// each instalment is an invoice of type 16 linked to it by funFaturaResgate with its payment
// form and document number. Instalments are added one at a time and removed only from the last
// one backwards, never a paid one; no boleto is made for them. No widgets, no session: the
// caller passes who works and shows what these give back or throw.

#include "platform/db/Money.h"
#include "platform/db/SqlValue.h"
#include "sales/CamposDaParcela.h"
#include "sales/ParcelaRecusada.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace exq::db {
class Connection;
}

namespace exq::sales {

// The redemptions (idResgate, cdResgate = the code the database numbers, as text; dtResgate,
// idPessoa = the client, idLogradouroReside, nnEnderecoReside, dsComplementoReside,
// dsObservacao, idFilialResgate, idUsuarioResgate) and their instalments (idFaturaResgate,
// idResgate, idFatura of cntFatura, idFormaPagamento, nnDocumento bigint).
inline constexpr const char* kFunResgatePromissoria = "funResgatePromissoria";
inline constexpr const char* kFunFaturaResgate = "funFaturaResgate";

// @idResgate (out), @cdResgate (not read: the database numbers it; the update keeps it),
// @dtResgate, @idPessoa, @idLogradouroReside, @nnEnderecoReside, @dsComplementoReside,
// @dsObservacao, @idFilialResgate, @idUsuarioResgate; out @cdResgate. Refused (Retorno -1,
// Motivo) without date, client or branch.
inline constexpr const char* kSPIfunResgatePromissoria = "SPIfunResgatePromissoria";
// The same, @idResgate naming the row.
inline constexpr const char* kSPUfunResgatePromissoria = "SPUfunResgatePromissoria";
// @idResgate; refused while a live instalment hangs on it.
inline constexpr const char* kSPDfunResgatePromissoria = "SPDfunResgatePromissoria";
// @idResgate, @idFatura, @idFormaPagamento, @nnDocumento (a number or Null); out
// @idFaturaResgate. Refused for an invoice or redemption that is not there, or an invoice linked
// already.
inline constexpr const char* kSPIfunFaturaResgate = "SPIfunFaturaResgate";
// @idFatura.
inline constexpr const char* kSPDfunFaturaResgatePorFatura = "SPDfunFaturaResgatePorFatura";

// The invoice type of every instalment of a redemption (cntFatura.idTipoFatura).
inline constexpr int kTipoFaturaResgate = 16;

// The rows the browsing list shows.
inline constexpr int kResgatesDaLista = 100;

// The items of "Localizar por", in their order.
enum class LocalizaResgatePor {
    Codigo = 0,
    Cliente = 1,
    Filial = 2,
    Data = 3,
};

struct CriteriosListaResgates {
    int idResgate = 0;     // above 0: that redemption alone (the other criteria are not used)
    bool buscando = false; // a search by `localizaPor` and `texto`
    LocalizaResgatePor localizaPor = LocalizaResgatePor::Codigo;
    QString texto; // as typed
};

struct ListaResgatesMontada {
    // Not empty when the typed text cannot be searched: the message, and nothing runs.
    QString recusa;
    QStringList linhas;
    QString contagem; // counts every redemption the criteria find, with the same values
    db::SqlParams params;
    QString sql() const { return linhas.join(QLatin1Char('\n')); }
};

// The list newest first (dtResgate, ties by the higher key): the code compared as typed, the
// client's or the branch's name from its beginning without regard to case and accents, or the
// day typed ("dd/mm/aaaa"). The caller caps the rows.
ListaResgatesMontada MontaListaResgates(db::Connection& conexao, const CriteriosListaResgates& criterios);

// One line of the instalment list, in due-date order.
struct LinhaParcelaResgate : CamposDaParcela {
    int idFaturaResgate = 0;
    int idResgate = 0;
    int idBoleto = 0; // the invoice's first registered boleto; 0: none
};

// The redemption's instalments whose invoices are not deleted, by due date.
std::vector<LinhaParcelaResgate> LeParcelasDoResgate(db::Connection& conexao, int idResgate);
// Its SQL text (one parameter, :idResgate), as the diagnostics save it.
QString SqlParcelasDoResgate();

// How many instalments of the redemption have a live invoice: such a redemption is not deleted.
int ParcelasVivasDoResgate(db::Connection& conexao, int idResgate);
// Why a redemption with live instalments stays.
inline constexpr const char* kResgateComParcelas = "O resgate possui parcelas lançadas: exclua-as antes.";

// What the dialog proposes for a new instalment: "001" due `hoje` on an empty list; otherwise
// the next reference after the highest listed and the last row's due date plus one month.
struct PropostaDeParcela {
    QString cdReferencia;
    QDate dtVencimento;
};
PropostaDeParcela ProximaParcela(const std::vector<LinhaParcelaResgate>& linhas, const QDate& hoje);

// The document number of a new instalment of a form that numbers documents: the highest the
// redemption holds plus 1, or its code followed by "001". The redemption must exist.
qint64 ProximoDocumentoDoResgate(db::Connection& conexao, int idResgate);

// One instalment to store.
struct ParcelaDoResgate {
    QString cdReferencia;
    QDate dtVencimento;
    Money vlParcela;
    int idFormaPagamento = 0;
    std::optional<qint64> nnDocumento;
};

// Stores the instalment's invoice (type 16) and its link in one transaction: both or, on a
// throw (db::DbError with the reason), neither. The invoice's key.
int InsereParcela(db::Connection& conexao, int idResgate, const ParcelaDoResgate& parcela, const QString& nmLogin);

// "Incluir Parcela" after its dialog: the instalment stored in one transaction under the
// redemption's row lock, so that a second workstation waits for the first. The next reference
// is read again and must be `parcela`'s, the one proposed from the list (another
// workstation's instalment since: ParcelaRecusada with kMsgParcelaAlterada, nothing stored);
// when `numeraDocumento`, the document number is taken then, after the highest the redemption
// holds (`parcela`'s own is not read). The invoice's key and the number given.
struct ParcelaIncluidaNoResgate {
    int idFatura = 0;
    std::optional<qint64> nnDocumento;
};
ParcelaIncluidaNoResgate IncluiParcelaNoResgate(db::Connection& conexao, int idResgate, const ParcelaDoResgate& parcela,
                                                bool numeraDocumento, const QString& nmLogin);

// Deletes the instalments (invoice keys, the last first): each link, then its invoice, in one
// transaction. An instalment paid meanwhile, or any error, throws and leaves them all.
void ExcluiParcelas(db::Connection& conexao, int idResgate, const QList<int>& idFaturas, const QString& nmLogin);

} // namespace exq::sales
