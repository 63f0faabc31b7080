/*
 * Shows one web-server file at a time and, for claim documents, records the claim desk's verdict.
 * Opening, stepping and downloading all turn a stored name into an address through Endereco, which
 * either returns an address or gives a reason for refusal. Stepping moves nnArquivo, copies that
 * entry's name into NomeArquivo and then calls btnPadraoClick, which reads the file and remembers
 * its address in mostrado_. The verdict buttons work on the entry at nnArquivo and meet in Decide,
 * which changes the entry and the name panel after the database has confirmed the write.
 */
#include "supervision/screens/ufrmVisualizaArquivo.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/PastaWeb.h"
#include "core/services/RightsServices.h"
#include "core/services/ServidorWeb.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "core/visualizador/VisualizadorArquivo.h"
#include "platform/db/Procedures.h"
#include "supervision/DocumentosOS.h"
#include "supervision/Public.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

EXQ_REGISTER_SCREEN(TfrmVisualizaArquivo)

namespace {

// The lambda runs while the program's static objects are initialised, so both rights are
// registered before a window of this class exists. The bool has no other use than to give that
// call a place to run.
const bool registradoUfrmVisualizaArquivo = [] {
    exq::direitos::RegistraOperacao(TfrmVisualizaArquivo::kDireitoAprovar, QStringLiteral("Sinistros: Aprovar Anexo"));
    exq::direitos::RegistraOperacao(TfrmVisualizaArquivo::kDireitoReprovar,
                                    QStringLiteral("Sinistros: Reprovar Anexo"));
    return true;
}();

// The button is a child of `pai`, which deletes it. The object name is set so that the button can
// be found by name with findChild.
QPushButton* botao(QWidget* pai, QHBoxLayout* layout, const char* nome, const QString& texto, const QString& dica)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(dica);
    layout->addWidget(b);
    return b;
}

// Hands the new row layout back through `layout`, because the caller still has to put its buttons
// there. The panel owns the layout, so the caller must not delete it.
QWidget* painel(QWidget* pai, const char* nome, QHBoxLayout*& layout)
{
    auto* p = new QWidget(pai);
    p->setObjectName(QString::fromLatin1(nome));
    layout = new QHBoxLayout(p);
    layout->setContentsMargins(2, 2, 2, 2);
    return p;
}

// The same server: scheme, host and port.
bool MesmoServidor(const QUrl& a, const QUrl& b)
{
    return a.isValid() && b.isValid() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(443) == b.port(443) && a.userInfo().isEmpty();
}

// The reason as it is stored: every line break as CR LF, so that each counts two characters.
QString ComQuebrasCRLF(QString texto)
{
    // The pairs must be folded to a single LF first: replacing lone CRs before that would turn one
    // CR LF into two breaks. For example, "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc",
    // which counts 7 characters.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(u'\r', u'\n');
    texto.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return texto;
}

} // namespace

TfrmVisualizaArquivo::TfrmVisualizaArquivo(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmVisualizaArquivo"));
    setWindowTitle(QStringLiteral("Arquivo"));
    resize(900, 650);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QHBoxLayout* botoes = nullptr;
    pnlBotoes = painel(this, "pnlBotoes", botoes);
    btnMenos = botao(pnlBotoes, botoes, "btnMenos", QStringLiteral("-"), QStringLiteral("Zoom Menos"));
    btnRedefinir = botao(pnlBotoes, botoes, "btnRedefinir", QStringLiteral("100%"), QStringLiteral("Redefinir Zoom"));
    btnMais = botao(pnlBotoes, botoes, "btnMais", QStringLiteral("+"), QStringLiteral("Zoom Mais"));
    botoes->addStretch(1);
    btnDireita = botao(pnlBotoes, botoes, "btnDireita", QStringLiteral("⟳"), QStringLiteral("Rotacionar Direita"));
    btnEsquerda = botao(pnlBotoes, botoes, "btnEsquerda", QStringLiteral("⟲"), QStringLiteral("Rotacionar Esquerda"));
    btnPadrao = botao(pnlBotoes, botoes, "btnPadrao", QStringLiteral("Padrão"),
                      QStringLiteral("Visualizar Padrão Sem Poder Rotacionar"));
    // Stays hidden until btnPadraoClick has put a picture on screen; a PDF keeps it hidden.
    pnlBotoes->hide();
    layout->addWidget(pnlBotoes);

    pnlNomeArquivo = new QLabel(QStringLiteral("Nome do Arquivo"), this);
    pnlNomeArquivo->setObjectName(QStringLiteral("pnlNomeArquivo"));
    pnlNomeArquivo->setAlignment(Qt::AlignCenter);
    pnlNomeArquivo->setMargin(4);
    pnlNomeArquivo->hide();
    layout->addWidget(pnlNomeArquivo);

    wbArquivo = new exq::VisualizadorArquivo(this);
    wbArquivo->setObjectName(QStringLiteral("wbArquivo"));
    layout->addWidget(wbArquivo, 1);

    QHBoxLayout* opcoes = nullptr;
    pnlOpcoes = painel(this, "pnlOpcoes", opcoes);
    btnPrevious =
        botao(pnlOpcoes, opcoes, "btnPrevious", QStringLiteral("Anterior Anexo"), QStringLiteral("Anterior Anexo"));
    btnNext = botao(pnlOpcoes, opcoes, "btnNext", QStringLiteral("Próximo Anexo"), QStringLiteral("Próximo Anexo"));
    btnDownload =
        botao(pnlOpcoes, opcoes, "btnDownload", QStringLiteral("Baixar Todos"), QStringLiteral("Baixar Todos"));
    btnBaixar = botao(pnlOpcoes, opcoes, "btnBaixar", QStringLiteral("Baixar Anexo"), QStringLiteral("BaixarAnexo"));
    opcoes->addStretch(1);
    QHBoxLayout* aprovacao = nullptr;
    pnlAprovacao = painel(pnlOpcoes, "pnlAprovacao", aprovacao);
    btnAprovar =
        botao(pnlAprovacao, aprovacao, "btnAprovar", QStringLiteral("Aprovar Anexo"), QStringLiteral("Aprovar Anexo"));
    btnReprovar = botao(pnlAprovacao, aprovacao, "btnReprovar", QStringLiteral("Reprovar Anexo"),
                        QStringLiteral("Reprovar Anexo"));
    // The tags tie each button to the right registered above. The click handlers ask for the right
    // again, so hiding a button is not what protects the action.
    exq::direitos::SetTag(btnAprovar, kDireitoAprovar);
    exq::direitos::SetTag(btnReprovar, kDireitoReprovar);
    pnlAprovacao->hide();
    opcoes->addWidget(pnlAprovacao);
    layout->addWidget(pnlOpcoes);

    connect(btnMenos, &QPushButton::clicked, this, [this] { btnMenosClick(); });
    connect(btnRedefinir, &QPushButton::clicked, this, [this] { btnRedefinirClick(); });
    connect(btnMais, &QPushButton::clicked, this, [this] { btnMaisClick(); });
    connect(btnDireita, &QPushButton::clicked, this, [this] { btnDireitaClick(); });
    connect(btnEsquerda, &QPushButton::clicked, this, [this] { btnEsquerdaClick(); });
    connect(btnPadrao, &QPushButton::clicked, this, [this] { btnPadraoClick(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnPrevious, &QPushButton::clicked, this, [this] { btnPreviousClick(); });
    connect(btnBaixar, &QPushButton::clicked, this, [this] { btnBaixarClick(); });
    connect(btnDownload, &QPushButton::clicked, this, [this] { btnDownloadClick(); });
    connect(btnAprovar, &QPushButton::clicked, this, [this] { btnAprovarClick(); });
    connect(btnReprovar, &QPushButton::clicked, this, [this] { btnReprovarClick(); });
}

void TfrmVisualizaArquivo::FormShow()
{
    ZoomMin = exq::ZoomImagem::ZoomMin;
    ZoomMax = exq::ZoomImagem::ZoomMax;
    ZoomDefault = exq::ZoomImagem::ZoomDefault;
    ZoomAtual = wbArquivo->Zoom();
    // isHidden tells whether the panel itself was hidden, whatever the state of the window around
    // it. The constructor hides the panel, so the rights are looked up just for an opener that has
    // shown it; each button then follows its own right.
    if (!pnlAprovacao->isHidden()) {
        btnAprovar->setVisible(Local->TemDireito(kDireitoAprovar));
        btnReprovar->setVisible(Local->TemDireito(kDireitoReprovar));
    }
}

bool TfrmVisualizaArquivo::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

QString TfrmVisualizaArquivo::Endereco(const QString& nome, QString* recusa) const
{
    // Gives each refusal the same shape: the reason goes to `recusa` when the caller passed one,
    // and the result is an empty string. Callers test the address for emptiness and do not need a
    // separate flag.
    const auto recusado = [&](const QString& motivo) {
        if (recusa)
            *recusa = motivo;
        return QString();
    };
    QString endereco;
    // The test is case-sensitive and decides how the name is read. Strict parsing makes a
    // malformed address invalid, and MesmoServidor then refuses it. Any other name must pass
    // NomeDeBase before it is joined to URLArquivo.
    if (nome.startsWith(QStringLiteral("https"))) {
        // A whole address: only one of the group's web server is asked for.
        if (!MesmoServidor(QUrl(nome, QUrl::StrictMode), QUrl(EnderecoServidorWeb(*Local))))
            return recusado(QStringLiteral("O endereço do arquivo não é do servidor web configurado."));
        endereco = nome;
    } else {
        if (!exq::pastaweb::NomeDeBase(nome))
            return recusado(QStringLiteral("Nome de arquivo inválido."));
        endereco = exq::pastaweb::EnderecoDoArquivo(*Local, URLArquivo, nome);
    }
    // Both kinds of address pass this last check, including one that was just built from the
    // configuration.
    if (const QString motivo = RecusaDoServidorWeb(*Local, endereco); !motivo.isEmpty())
        return recusado(motivo);
    return endereco;
}

QString TfrmVisualizaArquivo::ClasseRotacao() const
{
    // The sign of the angle gives the direction and its absolute value the number: 90 gives
    // "gira_direita90" and -180 gives "gira_esquerda180".
    const int angulo = wbArquivo->Angulo();
    if (angulo == 0)
        return {};
    return (angulo > 0 ? QStringLiteral("gira_direita") : QStringLiteral("gira_esquerda")) +
           QString::number(qAbs(angulo));
}

TArquivoSinistro* TfrmVisualizaArquivo::ArquivoAtual()
{
    // The pointer goes into ListArquivo itself, so a status written through it stays in the list.
    // It must not be kept across a change to the list's size.
    return nnArquivo >= 0 && nnArquivo < ListArquivo.size() ? &ListArquivo[nnArquivo] : nullptr;
}

void TfrmVisualizaArquivo::MostraNome(const TArquivoSinistro& arquivo)
{
    pnlNomeArquivo->setText(arquivo.TipoDocumento + QStringLiteral(" - ") + arquivo.Status);
}

void TfrmVisualizaArquivo::btnPadraoClick()
{
    // The name decides between picture and PDF, not the content; the same flag is handed to Mostra
    // below.
    Visivel = !exq::VisualizadorArquivo::EhPdf(NomeArquivo);
    QString erro;
    const QString endereco = Endereco(NomeArquivo, &erro);
    if (!endereco.isEmpty() && endereco == mostrado_) {
        // The same file: drawn again as it came, without its rotation.
        wbArquivo->Padrao();
    } else {
        // The view and the remembered address are cleared before the read. If the address is
        // refused, the read fails or the content cannot be shown, the previous file does not stay
        // on screen under the new name, and the next click asks the server again.
        wbArquivo->Limpa();
        mostrado_.clear();
        if (!endereco.isEmpty()) {
            QByteArray conteudo;
            // The wait cursor covers the read alone and is restored before the error message can
            // open, so the user does not meet the dialog with a busy pointer.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const exq::pastaweb::Resultado lido = exq::pastaweb::LeArquivo(*Local, endereco, conteudo);
            QApplication::restoreOverrideCursor();
            erro = lido.erro;
            if (lido.ok() && wbArquivo->Mostra(conteudo, !Visivel, &erro))
                mostrado_ = endereco;
        }
    }
    ZoomAtual = wbArquivo->Zoom();
    // The zoom and rotation buttons need a picture that was really shown: a failed read leaves
    // mostrado_ empty and hides them too.
    pnlBotoes->setVisible(Visivel && !mostrado_.isEmpty());
    if (!erro.isEmpty())
        Local->MSG_OK(QStringLiteral("Não foi possível abrir o arquivo:\n\n") + erro, true);
}

void TfrmVisualizaArquivo::btnDireitaClick()
{
    wbArquivo->RotacionaDireita();
}

void TfrmVisualizaArquivo::btnEsquerdaClick()
{
    wbArquivo->RotacionaEsquerda();
}

void TfrmVisualizaArquivo::btnMaisClick()
{
    // The limit is tested before the view is touched, on a step of 10. With a ZoomMax of 1000, a
    // zoom of 990 goes on and 995 stops here. ZoomAtual is then read back from the view rather
    // than added up, so the two cannot drift apart.
    if (ZoomAtual + 10 > ZoomMax)
        return;
    wbArquivo->ZoomMais();
    ZoomAtual = wbArquivo->Zoom();
}

void TfrmVisualizaArquivo::btnMenosClick()
{
    if (ZoomAtual - 10 < ZoomMin)
        return;
    wbArquivo->ZoomMenos();
    ZoomAtual = wbArquivo->Zoom();
}

void TfrmVisualizaArquivo::btnRedefinirClick()
{
    wbArquivo->RedefineZoom();
    ZoomAtual = wbArquivo->Zoom();
}

void TfrmVisualizaArquivo::btnNextClick()
{
    // On the last entry nothing moves. With three entries, going from index 1 to 2 hides "Próximo"
    // because 3 < 3 is false, and shows "Anterior" since there is now an entry behind.
    if (nnArquivo + 1 >= ListArquivo.size())
        return;
    ++nnArquivo;
    btnNext->setVisible(nnArquivo + 1 < ListArquivo.size());
    btnPrevious->setVisible(true);
    // NomeArquivo must be set before btnPadraoClick, which opens whatever it names. The name panel
    // follows the step even when the file could not be opened.
    NomeArquivo = ListArquivo[nnArquivo].Arquivo;
    btnPadraoClick();
    MostraNome(ListArquivo[nnArquivo]);
}

void TfrmVisualizaArquivo::btnPreviousClick()
{
    // The second half of the test also stops an index that lies beyond the list, as with an empty
    // list, before it is used to read an entry.
    if (nnArquivo - 1 < 0 || nnArquivo - 1 >= ListArquivo.size())
        return;
    --nnArquivo;
    btnPrevious->setVisible(nnArquivo > 0);
    btnNext->setVisible(true);
    NomeArquivo = ListArquivo[nnArquivo].Arquivo;
    btnPadraoClick();
    MostraNome(ListArquivo[nnArquivo]);
}

void TfrmVisualizaArquivo::btnBaixarClick()
{
    exq::supervision::ArquivoWeb arquivo;
    arquivo.nome = NomeArquivo;
    // A refused name still goes to the download, with an empty address and the reason in `recusa`.
    // btnDownloadClick does the same for each entry, so one bad name does not drop out of the list
    // unnoticed.
    arquivo.endereco = Endereco(NomeArquivo, &arquivo.recusa);
    exq::supervision::BaixaArquivosWeb({arquivo}, QStringLiteral("Baixando Arquivo..."));
}

void TfrmVisualizaArquivo::btnDownloadClick()
{
    QList<exq::supervision::ArquivoWeb> arquivos;
    for (const TArquivoSinistro& entrada : ListArquivo) {
        exq::supervision::ArquivoWeb arquivo;
        arquivo.nome = entrada.Arquivo;
        arquivo.endereco = Endereco(entrada.Arquivo, &arquivo.recusa);
        arquivos << arquivo;
    }
    exq::supervision::BaixaArquivosWeb(arquivos, QStringLiteral("Baixando Arquivos..."));
}

void TfrmVisualizaArquivo::Decide(int idStatus, const QVariant& dsRejeicao, const QString& status,
                                  const QString& sucesso, const QString& erro)
{
    // The callers have checked that there is a current entry with a positive CampoChave; nothing
    // here tests the pointer again.
    TArquivoSinistro* atual = ArquivoAtual();
    bool gravado = false;
    try {
        exq::db::StoredProc sp(DM->ADOConnection1,
                               QString::fromLatin1(exq::supervision::kSPUfunDocumentoSinistro_status));
        sp.setParam(QStringLiteral("@idDocumentoSinistro"), atual->CampoChave)
            .setParam(QStringLiteral("@idStatusDocumentoSinistro"), idStatus)
            .setParam(QStringLiteral("@dsRejeicao"), dsRejeicao);
        sp.ExecProc();
        // A return value of 1 is the one sign of success. Any other value and an exception both
        // end in the caller's error text, with the entry's status unchanged.
        gravado = sp.Retorno() == 1;
    } catch (const std::exception&) {
        gravado = false;
    }
    if (!gravado) {
        Local->MSG_OK(erro, true);
        return;
    }
    atual->Status = status;
    MostraNome(*atual);
    Local->MSG_OK(sucesso, false);
}

void TfrmVisualizaArquivo::btnAprovarClick()
{
    if (!Local->TemDireito(kDireitoAprovar))
        return;
    const TArquivoSinistro* atual = ArquivoAtual();
    if (!atual || atual->CampoChave <= 0) {
        Local->MSG_OK(QStringLiteral("Arquivo Não Identificado!"), true);
        return;
    }
    // An approval passes an empty variant as the reason; the rejection passes the text that was
    // typed.
    Decide(exq::supervision::kDocumentoSinistroAprovado, QVariant(), QStringLiteral("Aprovado"),
           QStringLiteral("Aprovado com Sucesso"), QStringLiteral("Erro ao Aprovar"));
}

void TfrmVisualizaArquivo::btnReprovarClick()
{
    if (!Local->TemDireito(kDireitoReprovar))
        return;
    const TArquivoSinistro* atual = ArquivoAtual();
    if (!atual || atual->CampoChave <= 0) {
        Local->MSG_OK(QStringLiteral("Arquivo Não Identificado!"), true);
        return;
    }
    // The reason's dialog belongs to the order screen's messages: reached by its class name.
    std::unique_ptr<TfrmSimples> mensagem(ScreenRegistry::create(QStringLiteral("TfrmMensagensNOVO_Incluir")));
    auto* mmoMensagem = mensagem ? mensagem->findChild<QPlainTextEdit*>(QStringLiteral("mmoMensagem")) : nullptr;
    if (!mmoMensagem) {
        Local->MSG_OK(QStringLiteral("Erro ao Reprovar"), true);
        return;
    }
    // The window flags are passed along because setParent without them would turn the dialog into
    // a plain child widget drawn inside this window. The unique_ptr still deletes it first, and a
    // deleted child leaves its parent's list, so it is not deleted twice.
    mensagem->setParent(this, mensagem->windowFlags());
    mensagem->setModal(true);
    if (mensagem->exec() != mrOk)
        return;
    // Both limits are measured on the converted text, as it will be stored. Nine letters, a line
    // break and nine letters make 9 + 2 + 9 = 20 characters and pass the minimum; with a bare LF
    // they would be 19.
    const QString motivo = ComQuebrasCRLF(mmoMensagem->toPlainText());
    if (motivo.size() < kMinimoRejeicao) {
        Local->MSG_OK(QStringLiteral("A Mensagem deve contér no Minimo 20 caracteres!"), true);
        return;
    }
    if (motivo.size() > exq::supervision::kTamanhoRejeicaoDocumento) {
        Local->MSG_OK(QStringLiteral("A Mensagem deve conter no máximo %1 caracteres!")
                          .arg(exq::supervision::kTamanhoRejeicaoDocumento),
                      true);
        return;
    }
    Decide(exq::supervision::kDocumentoSinistroReprovado, motivo, QStringLiteral("Reprovado"),
           QStringLiteral("Reprovado com Sucesso"), QStringLiteral("Erro ao Reprovar"));
}
