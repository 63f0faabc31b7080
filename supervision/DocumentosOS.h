#pragma once

// The document, claim, out-of-area and air-transfer functions that the order screen calls on
// its tabs. They work on the open order the screen hands them through HostDocumentosOS and on
// the lists its tabs own; the screen's own controllers decide when each runs.
#include "platform/db/Money.h"
#include "platform/db/SqlValue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace exq::supervision {

// What the order screen offers these functions: the order in hand, a few of its fields and the
// history writer.
class HostDocumentosOS {
public:
    virtual ~HostDocumentosOS() = default;
    // The key of the order loaded into the data tab; 0 while none.
    virtual int idOS() const = 0;
    // Its status (1 open).
    virtual int idStatusOS() const = 0;
    // A field of the order as the screen loaded it ("cdOS", "idServicoGerouOS", "Servicos"...);
    // Null when the screen has none.
    virtual QVariant Campo(const QString& nome) const = 0;
    // The cause of death chosen on the screen; 0 when none is.
    virtual int idCausaMorte() const = 0;
    // One line in the open order's history, written in the caller's transaction; throws on a
    // failure, so that the change it records is undone with it.
    virtual void GravaHistorico(const QString& descricao) = 0;
    // The screen: dialogs and viewers belong to it.
    virtual QWidget* Tela() const = 0;
    // The order's death certificate was removed: the screen forgets the one it shows.
    virtual void CertidaoExcluida() {}
};

// Where each list keeps what its rows stand for.
inline constexpr int kChaveDaLinha = 0x0100;  // Qt::UserRole: the row's key
inline constexpr int kStatusDaLinha = 0x0101; // claim documents: the status id

// --- "Documentos": the order's files in the bucket ---

// The list's columns: "Nome do arquivo", "Tamanho", "Tipo Arquivo" and the stored name
// (hidden). Each row keeps idArquivoOS; its caption is the stored name without its time stamp.
void MontaArquivosOS(QTreeWidget* lvAnexos, int idOS);
// The stored name as lists show it: from the 17th character (after "yyMMddHHmmsszzz-").
QString NomeSemCarimbo(const QString& nmArquivo);

// The order's out-of-area analysis requests: how many, and the first one's status (0 none).
struct AnaliseDaOS {
    int quantidade = 0;
    int idStatus = 0;
};
AnaliseDaOS LeAnaliseDaOS(int idOS);
// "Reenviar Análise": the refused request back to the analysts' queue and its history line in
// one transaction. False (nothing written) when the order had no refused request.
bool ReenviaAnaliseOS(HostDocumentosOS& host);

// --- "Serviços": components bought from partners for an out-of-area order ---

struct TotaisForaAtuacao {
    exq::Money vlTotalC; // sum of quantity x unit value
    int ExisteBanco = 0; // rows that carry a bank
};
// Fills the list (caption the component; "Quantidade", "Valor", "Empresa", "Nota Fiscal"),
// each row keeping idComponenteForaAtuacao, and gives the totals.
TotaisForaAtuacao MontaServicosForaAtuacao(QTreeWidget* lvServicosForaAtuacao, int idOS);
// The three figures below the list: the sub-total, the amount the finance released and what is
// left (sub-total minus released), each with two decimals.
void MostraTotaisForaAtuacao(QLabel* lblSubTotal, QLabel* lblLiberado, QLabel* lblTotal, exq::Money subTotal,
                             exq::Money liberado);

// --- "Sinistro Anexos": the claim documents ---

// The claim documents' folder of the group's web server.
inline constexpr const char* kPastaDocumentosSinistro = "/ArquivosAnexados/ArquivosDocumentos";

// The list's columns: "Documento", "Status", "Descrição", "Arquivo", "Tamanho", "Data",
// "Usuário", then the stored name and the model's file (hidden).
QStringList ColunasDocumentosSinistro();
inline constexpr int kColunaArquivoCompleto = 7;
inline constexpr int kColunaModelo = 8;

// The documents the order's plan services require of the insured (doSegurado) or of the
// beneficiaries, for the nature of the chosen cause of death, with the files attached for
// them. Each row keeps idDocumentoSinistro (0 while no file is attached) and its status (2
// when none); each required document without a file is added to `necessarios`.
void MontaDocumentosSinistro(QTreeWidget* lista, bool doSegurado, HostDocumentosOS& host, QStringList& necessarios);

// The order's claim analysis: none, or its status.
struct AnaliseSinistro {
    bool existe = false;
    int idStatus = 0;
    QString nmStatus;
    bool finalizado() const;
};
AnaliseSinistro LeAnaliseSinistro(int idOS);

// Which of "Enviar para análise" and "Anexar" the claim's state allows.
struct EnvioSinistro {
    bool enviar = false;
    bool anexar = false;
};
EnvioSinistro HabilitaEnvioSinistro(bool finalizado, const QStringList& necessarios);

// What an operation on the selected document of a claim list must first pass: the message
// that refuses it, empty when it may go on.
enum class OperacaoSinistro { Visualizar, Baixar, Excluir };
QString RecusaDoDocumento(const QTreeWidget* lista, OperacaoSinistro operacao, bool emAnalise, bool finalizado);

// Shows the selected document's file in "Arquivo" (its name panel: the document and its status).
void VerArquivoSinistro(QTreeWidget* lista);
// Downloads the selected document's file, or every attached file of the list, into a folder
// the user picks, asking before a file there is replaced.
void BaixarArquivoSinistro(QTreeWidget* lista);
void BaixarTodosArquivosSinistro(QTreeWidget* lista);
// Removes the selected document: its row and the history line "EXCLUSÃO DE ANEXO: " + tipo +
// " - " + the document's name in one transaction, then the file on the web server. True when
// the row went (a file the server kept is reported).
bool ExcluirArquivoSinistro(HostDocumentosOS& host, QTreeWidget* lista, const QString& tipo);
// "Anexar": the document "Associar Arquivo" (`associa`, given the file's cleaned name) says the
// file is; 0 when the user cancelled it.
struct DocumentoAssociado {
    int idServicoDocumento = 0;
    QString nome; // "Segurado - RG", as the dialog lists it
};
using AssociaArquivo = std::function<DocumentoAssociado(const QString& nomeLimpo)>;
// Uploads `arquivoLocal` to the claim documents' folder under the server's time and its cleaned
// name, asks which document it is, then writes its row and the history line "INCLUSÃO DE ANEXO: "
// + the document in one transaction. A cancel, a refused or failing row, or a failing history
// line deletes the uploaded file again, so no file stays without its row. Gives the message to
// show ("ERRO: ..."), empty when the file was attached or the user cancelled.
QString AnexaDocumentoSinistro(HostDocumentosOS& host, const QString& arquivoLocal, const AssociaArquivo& associa);
// "Imprimir Checklist": the documents of the order's claim in the template ChecklistSinistro.
void ChecklistSinistro(HostDocumentosOS& host);
// The checklist's dataset "DocumentosSinistro" (idServicoDocumento, nmDocumento, flAssegurado,
// idDocumentoSinistro, dsCaminho): with no cause chosen, the documents of a natural death.
void ObterDocumentos(HostDocumentosOS& host, QString& sql, exq::db::SqlParams& params);

// A file of the web server to download: its address (empty, with `recusa`, when it may not be
// asked for) and the name it is saved under (its base name, inside the chosen folder).
struct ArquivoWeb {
    QString endereco;
    QString nome;
    QString recusa;
};
// Asks for a folder ("Selecione um lugar para salvar o arquivo:"; a cancel ends it silently), then
// downloads each file in order under the busy text `aviso`, asking before a file there is
// replaced; each failure is reported and the next file follows; ends with "Arquivo(s) baixado(s)
// em:" and the folder.
void BaixaArquivosWeb(const QList<ArquivoWeb>& arquivos, const QString& aviso);

// --- "Traslado Aéreo": the documents chosen for an air transfer ---

// Rows grouped under their type's name, with tick boxes; each keeps idDocumentoOs.
void MontaDocumentosTrasladoAereo(QTreeWidget* lista, int idOS);
// The ticked rows' keys, in list order.
QList<int> DocumentosTrasladoAereoMarcados(const QTreeWidget* lista);
// "Marcar todos/nenhum": every row ticked, or none.
void MarcaDocumentosTrasladoAereo(QTreeWidget* lista, bool marcados);
// The documents of the catalog the order (:os) does not hold yet, by type: idDocumento,
// nmDocumento, nmTipoDocumento.
QString DocumentosTrasladoAereoDisponiveis();
// Adds the documents to the order in one transaction: all of them, or none and the reason
// (a document the order already holds, named).
QString IncluiDocumentosTrasladoAereo(int idOS, const QList<int>& idsDocumento);
// Removes them all in one transaction; false (nothing removed) when one of them was gone.
bool ExcluiDocumentosTrasladoAereo(const QList<int>& idsDocumentoOs);
// "Imprimir Lista de Documentos": the dataset "DocTrasladoAereo" (the heading of the company of
// the order's destination branch on every row, then the order's documents by type) in the
// template ListaDeDocumentosParaTrasladoAereo.
QString MontaListaDocumentosTrasladoAereo();
void ImprimeListaDocumentosTrasladoAereo(HostDocumentosOS& host);

} // namespace exq::supervision
