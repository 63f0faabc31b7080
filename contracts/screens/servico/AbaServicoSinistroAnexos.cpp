/*
 * Lists the documents a service requires for claims, each with the kind of person and the cause it
 * applies to. Adding is left entirely to a dialog, which is given the service key; removing
 * deletes one selected link here. Both handlers then call Mostra, so the list shows what the
 * database holds.
 */
#include "contracts/screens/servico/AbaServicoSinistroAnexos.h"

#include "contracts/screens/servico/ListaDeVinculos.h"
#include "contracts/screens/ufrmAdicionarDocumento.h"
#include "core/Local.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace v = exq::contracts::vinculos;

AbaServicoSinistroAnexos::AbaServicoSinistroAnexos(QTabWidget* paginas, HostServico& host)
    : AbaServico(paginas, QStringLiteral("tbsSinistroAnexos"), QStringLiteral("Sinistro Anexos"), host)
{
    auto* layout = new QVBoxLayout(pagina_);
    layout->addWidget(new QLabel(QStringLiteral("Documentos Obrigatórios"), pagina_));
    lsvDocumentos = v::CriaLista(pagina_, "lsvDocumentos",
                                 {QStringLiteral("Documento"), QStringLiteral("Tipo"), QStringLiteral("Causa")}, false);
    layout->addWidget(lsvDocumentos, 1);
    auto* botoes = new QHBoxLayout;
    btnAdicionarDocumento = new QPushButton(QStringLiteral("Adicionar"), pagina_);
    btnAdicionarDocumento->setObjectName(QStringLiteral("btnAdicionarDocumento"));
    btnRemoverDocumento = new QPushButton(QStringLiteral("Remover"), pagina_);
    btnRemoverDocumento->setObjectName(QStringLiteral("btnRemoverDocumento"));
    botoes->addWidget(btnAdicionarDocumento);
    botoes->addWidget(btnRemoverDocumento);
    botoes->addStretch(1);
    layout->addLayout(botoes);
    connect(btnAdicionarDocumento, &QPushButton::clicked, this, [this] { btnAdicionarDocumentoClick(); });
    connect(btnRemoverDocumento, &QPushButton::clicked, this, [this] { btnRemoverDocumentoClick(); });
}

void AbaServicoSinistroAnexos::Mostra()
{
    // The rows are ordered and keyed by link, not by document, so one document can appear on
    // several rows with a different person or cause.
    v::Preenche(
        lsvDocumentos,
        QStringLiteral("SELECT SD.idServicoDocumento, D.nmDocumento, SD.flAssegurado, SD.flNatural "
                       "FROM cntServicoDocumento SD INNER JOIN tbgDocumento D ON D.idDocumento = SD.idDocumento "
                       "WHERE SD.idServico = :servico ORDER BY SD.idServicoDocumento"),
        {{QStringLiteral(":servico"), host_.ChaveDoServico()}}, QStringLiteral("idServicoDocumento"),
        [](const exq::db::Query& q) {
            // Each flag chooses between two words. A row with flAssegurado set and flNatural clear
            // reads "Assegurado" and "Acidental".
            return QStringList{
                q.text(QStringLiteral("nmDocumento")).trimmed(),
                q.flag(QStringLiteral("flAssegurado")) ? QStringLiteral("Assegurado") : QStringLiteral("Beneficiário"),
                q.flag(QStringLiteral("flNatural")) ? QStringLiteral("Natural") : QStringLiteral("Acidental")};
        });
}

void AbaServicoSinistroAnexos::btnAdicionarDocumentoClick()
{
    // The unique_ptr destroys the dialog when the handler ends, even if an exception leaves it
    // early.
    auto dialogo = std::make_unique<TfrmAdicionarDocumento>();
    // The key has to be set before exec, which does not return until the dialog closes.
    dialogo->idServico = host_.ChaveDoServico();
    dialogo->exec();
    // The result of exec is not examined; the list is reread however the dialog was closed.
    Mostra();
}

void AbaServicoSinistroAnexos::btnRemoverDocumentoClick()
{
    const QList<int> escolhido = v::Selecionados(lsvDocumentos);
    // This check also protects the call to first below, which requires a list that is not empty.
    if (escolhido.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Selecione um documento."), true);
        return;
    }
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPDcntServicoDocumento"));
    // Only the first selected key is sent, so each click removes at most one document.
    sp.setParam(QStringLiteral("@idServicoDocumento"), escolhido.first());
    v::ExigeSucesso(sp);
    Mostra();
}
