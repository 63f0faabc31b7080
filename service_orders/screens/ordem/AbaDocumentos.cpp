/*
 * Shows an order's attached files and the controls that request an analysis, and replaces or
 * removes its death certificate. The work on files and requests is done by exq::supervision, which
 * reaches the order through the Documentos adapter; this class decides what is visible and what
 * the user is told. Showing the page reads the request's state, sets the controls by it and lists
 * the files. Changes of certificate are announced by CertidaoAlterada, with an empty name for a
 * removal.
 */
#include "service_orders/screens/ordem/AbaDocumentos.h"

#include "core/Local.h"
#include "core/frames/QueryLista.h"
#include "service_orders/screens/ordem/ControlesOS.h"
#include "service_orders/screens/ordem/HostOS.h"
#include "supervision/Public.h"

#include "core/DialogService.h"
#include "core/uClasses.h"
#include "platform/db/DbError.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace exq::service_orders {

using namespace controles;

// Takes the state as non-const because Carrega() writes to its Documentos part. Estado is a
// reference into it, so the caller's object must outlive the tab.
AbaDocumentos::AbaDocumentos(QWidget* pagina, HostOS& host, TEstadoOS& estado)
    : AbaOS(pagina, host, estado), Estado(estado.Documentos), Documentos(host, estado)
{
    auto* grade = new QGridLayout(pagina);
    int linha = 0;
    lvAnexos = SelecionaPrimeiraAoEntrar(ListaDeLinhas(
        pagina, "lvAnexos",
        {QStringLiteral("Nome do arquivo"), QStringLiteral("Tamanho"), QStringLiteral("Tipo Arquivo"), QString()}));
    lvAnexos->hideColumn(3);
    grade->addWidget(lvAnexos, linha++, 0, 1, 2);
    // Works on the list and the adapter, so both must exist by now.
    Arquivos = new exq::supervision::ArquivosOS(pagina, lvAnexos, Documentos);
    grade->addWidget(Arquivos->pnlAnexos, linha++, 0, 1, 2);
    // A removal made through the adapter is announced by the same signal as the menu command, so
    // listeners need just one handler.
    Documentos.AoExcluirCertidao = [this] { Q_EMIT CertidaoAlterada(QString()); };
    pnlDocumentos = nomeado(new QWidget(pagina), "pnlDocumentos");
    auto* painel = new QVBoxLayout(pnlDocumentos);
    rgPeriodo = nomeado(new QGroupBox(QStringLiteral("Período Para Atendimento"), pnlDocumentos), "rgPeriodo");
    auto* periodos = new QVBoxLayout(rgPeriodo);
    auto* tresDias = new QRadioButton(QStringLiteral("Até 3 Dias Úteis"), rgPeriodo);
    tresDias->setObjectName(QStringLiteral("rbTresDias"));
    // The normal period is the default. Radio buttons with one parent exclude each other, so
    // rbPrioridade alone tells the choice and this one needs no member.
    tresDias->setChecked(true);
    periodos->addWidget(tresDias);
    rbPrioridade = new QRadioButton(QStringLiteral("Prazo Menor que 3 Dias(Prioridade)"), rgPeriodo);
    rbPrioridade->setObjectName(QStringLiteral("rbPrioridade"));
    periodos->addWidget(rbPrioridade);
    painel->addWidget(rgPeriodo);
    btnEnviaAnalise = Botao(pnlDocumentos, "btnEnviaAnalise", QStringLiteral("Enviar Análise"));
    painel->addWidget(btnEnviaAnalise);
    btnrenviaAnalise = Botao(pnlDocumentos, "btnrenviaAnalise", QStringLiteral("Reenviar Análise"));
    // Stays hidden until tsDocumentosShow() finds a refused request.
    btnrenviaAnalise->setVisible(false);
    painel->addWidget(btnrenviaAnalise);
    grade->addWidget(pnlDocumentos, linha++, 0, 1, 2);
    grade->setRowStretch(linha, 1);

    connect(btnEnviaAnalise, &QPushButton::clicked, this, [this] { btnEnviarAnaliseClick(); });
    connect(btnrenviaAnalise, &QPushButton::clicked, this, [this] { btnrenviaAnaliseClick(); });
    pagina->installEventFilter(this);
}

bool AbaDocumentos::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == Pagina() && evento->type() == QEvent::Show)
        tsDocumentosShow();
    return AbaOS::eventFilter(objeto, evento);
}

// The amount goes to the shared state of the order, not to a control of this tab.
void AbaDocumentos::Carrega(const TQueryLista& linha)
{
    Estado.vlLiberadoOS = exq::db::asMoney(linha.FieldByName(QStringLiteral("vlLiberadoOS")));
}

// Switches the whole panel; controls inside that were hidden one by one stay hidden when it shows
// again.
void AbaDocumentos::MostraPainelDeAnalise(bool mostra)
{
    pnlDocumentos->setVisible(mostra);
}

// Once a request exists it cannot be sent a first time, so the period and the send button go;
// resending is offered only while its status is kAnaliseIndeferida. With 1 request in another
// status neither button shows. The files are listed in each case.
void AbaDocumentos::tsDocumentosShow()
{
    const exq::supervision::AnaliseDaOS analise = exq::supervision::LeAnaliseDaOS(Host.idOS());
    if (analise.quantidade > 0) {
        btnEnviaAnalise->setVisible(false);
        rgPeriodo->setVisible(false);
        btnrenviaAnalise->setVisible(analise.idStatus == exq::supervision::kAnaliseIndeferida);
    }
    exq::supervision::MontaArquivosOS(lvAnexos, Host.idOS());
}

void AbaDocumentos::btnEnviarAnaliseClick()
{
    if (Host.idOS() <= 0)
        return;
    // The qualifier is needed: inside this class the bare name finds the method itself. A false
    // result leaves the period and button visible, so the user can try again.
    if (!exq::supervision::btnEnviarAnaliseClick(Documentos, rbPrioridade->isChecked(), E.Ordem.idIntermediador))
        return;
    rgPeriodo->setVisible(false);
    btnEnviaAnalise->setVisible(false);
}

// Both a false result and an exception end here with a message, leaving the controls as they are.
// The e-mail comes last, so it goes out only for a request that was resent.
void AbaDocumentos::btnrenviaAnaliseClick()
{
    try {
        if (!exq::supervision::ReenviaAnaliseOS(Documentos)) {
            Local->MSG_OK(QStringLiteral("Erro ao Reenviar para Análise!"), true);
            return;
        }
    } catch (const std::exception& erro) {
        Local->MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(erro.what()), true);
        return;
    }
    Local->MSG_OK(QStringLiteral("OS Reenviada para Análise!"), true);
    rgPeriodo->setVisible(false);
    btnEnviaAnalise->setVisible(false);
    btnrenviaAnalise->setVisible(false);
    exq::supervision::EnviaEmailForaAtuacao(Documentos.Campo(QStringLiteral("cdOS")).toString().trimmed());
}

// The signal and the new list come before the messages, so the screen is already up to date while
// the user reads them. A nonempty aviso does not cancel the success: both are shown, the complaint
// first.
void AbaDocumentos::CertidaoTrocada(const QString& nmArquivo, const QString& aviso, const QString& sucesso)
{
    Q_EMIT CertidaoAlterada(nmArquivo);
    exq::supervision::MontaArquivosOS(lvAnexos, Host.idOS());
    if (!aviso.isEmpty())
        Local->MSG_OK(QStringLiteral("ERRO: ") + aviso, true);
    Local->MSG_OK(sucesso, false);
}

// The right is checked before anything is read, and the certificate is looked up before the
// question, so nobody is asked to confirm the removal of a file the order lacks.
void AbaDocumentos::ExcluirCertidodebito1Click()
{
    if (!Local->TemDireito(kDireitoExcluirCertidao)) {
        Local->MSG_OK(QStringLiteral("Usuário sem permissão para excluir Certidão de Óbito da OS."), true);
        return;
    }
    if (Host.idOS() <= 0)
        return;
    try {
        const std::optional<exq::supervision::CertidaoOS> certidao = exq::supervision::CertidaoDaOS(Host.idOS());
        if (!certidao) {
            Local->MSG_OK(QStringLiteral("OS sem Certidão Anexada!"), false);
            return;
        }
        if (Local->MSG_SIM_NAO(QStringLiteral("Deseja Realmente Excluir o Arquivo?")) != mrYes)
            return;
        // The returned text is a complaint to show, not a failure; failures arrive as exceptions
        // and skip CertidaoTrocada().
        const QString aviso = exq::supervision::ExcluiCertidao(Documentos, *certidao,
                                                               exq::supervision::LocalDosArquivosOS(), Local->nmLogin);
        CertidaoTrocada(QString(), aviso, QStringLiteral("Arquivo Removido com Sucesso!"));
    } catch (const std::exception& erro) {
        Local->MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(erro.what()), true);
    }
}

void AbaDocumentos::AlterarCertidodebito1Click()
{
    if (!Local->TemDireito(kDireitoAlterarCertidao)) {
        Local->MSG_OK(QStringLiteral("Usuário sem permissão para alterar Certidão de Óbito da OS."), true);
        return;
    }
    // The open order, never another row the list's cursor stands on.
    if (Host.idOS() <= 0 || !Host.Linha().Active() || Host.Linha().IsEmpty())
        return;
    try {
        const std::optional<exq::supervision::CertidaoOS> atual = exq::supervision::CertidaoDaOS(Host.idOS());
        if (!atual) {
            Local->MSG_OK(QStringLiteral("OS sem Certidão Anexada!"), false);
            return;
        }
        const QString arquivo = exq::DialogService::current().pickOpenFile(
            QStringLiteral("Selecione o Arquivo"), QString(), QStringLiteral("Todos os arquivos (*)"));
        // A cancelled choice returns an empty path; nothing has been changed by then.
        if (arquivo.isEmpty())
            return;
        // Made once from the host's time and the picked file, then used both for storing and for
        // the signal, so listeners get the very name that was stored.
        const QString nmNovo = exq::supervision::NomeDaCertidao(Host.Agora(), arquivo);
        const QString aviso = exq::supervision::AlteraCertidao(Documentos, *atual, arquivo, nmNovo,
                                                               exq::supervision::LocalDosArquivosOS());
        CertidaoTrocada(nmNovo, aviso, QStringLiteral("Arquivo Anexado com Sucesso!"));
    } catch (const std::exception& erro) {
        Local->MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(erro.what()), true);
    }
}

} // namespace exq::service_orders
