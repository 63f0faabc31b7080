/*
 * Keeps the report file names in cntArquivoImpressao: lists and searches them, and adds, changes
 * or removes one row at a time. MontaQry builds and opens the query, SetFields copies its current
 * row into ChaveID and the edit, and SetInsert, SetUpdate and SetDelete each fill and run their
 * own stored procedure. ChaveID ties these steps together: an update or delete acts on whatever
 * key it holds at that moment. The button only supplies a file name; the file itself is not opened
 * here.
 */
#include "contracts/screens/ufrmCadArquivoImpressao.h"

#include "core/DialogService.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/BuscaTexto.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCadArquivoImpressao::TfrmCadArquivoImpressao(QWidget* parent) : TfrmCad_SP2(parent)
{
    setObjectName(QStringLiteral("frmCadArquivoImpressao"));
    setWindowTitle(QStringLiteral("Cadastro de Arquivos de Impressão dos Serviços"));
    setProcedimentos(QStringLiteral("SPIcntArquivoImpressao"), QStringLiteral("SPUcntArquivoImpressao"),
                     QStringLiteral("SPDcntArquivoImpressao"));
    cmbLocalizaPor->addItem(QStringLiteral("Nome do arquivo"));

    auto* layout = new QVBoxLayout(tbsDados);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Arquivo"), tbsDados));
    edtNmArquivoImpressao = new QLineEdit(tbsDados);
    edtNmArquivoImpressao->setObjectName(QStringLiteral("edtNmArquivoImpressao"));
    edtNmArquivoImpressao->setMaxLength(250);
    linha->addWidget(edtNmArquivoImpressao, 1);
    btnArquivo = new QPushButton(QStringLiteral("..."), tbsDados);
    btnArquivo->setObjectName(QStringLiteral("btnArquivo"));
    btnArquivo->setAutoDefault(false);
    linha->addWidget(btnArquivo);
    layout->addLayout(linha);
    layout->addStretch(1);
    connect(btnArquivo, &QPushButton::clicked, this, [this] { btnArquivoClick(); });
}

void TfrmCadArquivoImpressao::MontaQry(bool PreencherCampos)
{
    // Clear has to precede the first Add, because the text is built up piece by piece and would
    // otherwise follow the previous statement.
    QRY->Close();
    QRY->Clear();
    QRY->Add(QStringLiteral("SELECT idArquivoImpressao, nmArquivoImpressao FROM cntArquivoImpressao WHERE 1 = 1"));
    // The key wins over the typed text, as the search sits in the else branch. WHERE 1 = 1 lets
    // either condition start with AND, or no condition follow at all.
    if (Operacao() == TOperacao::i || Operacao() == TOperacao::u || PreencherCampos) {
        QRY->Add(QStringLiteral("AND idArquivoImpressao = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    } else if (Operacao() == TOperacao::l) {
        QRY->Add(QStringLiteral("AND ") +
                 exq::frames::CondicaoContem(QStringLiteral("nmArquivoImpressao"), QStringLiteral(":busca")));
        QRY->Bind(QStringLiteral(":busca"), exq::frames::PadraoContem(edtTextoLocaliza->text()));
    }
    QRY->Add(QStringLiteral("ORDER BY nmArquivoImpressao, idArquivoImpressao"));
    QRY->Limitar(Operacao() == TOperacao::l ? 0 : 100);
    QRY->Open();
}

void TfrmCadArquivoImpressao::SetVisible()
{
    AdicionaColuna(QStringLiteral("nmArquivoImpressao"), QStringLiteral("Arquivo"), DBG, Qt::AlignLeft, 400);
}

void TfrmCadArquivoImpressao::SetInsert()
{
    SPI->setParam(QStringLiteral("@nmArquivoImpressao"), edtNmArquivoImpressao->text());
    SPI->ExecProc();
    // A return of -1 counts as a failed insert: ChaveID then keeps its earlier value instead of
    // taking the output key.
    if (SPI->Retorno() != -1)
        ChaveID = SPI->output(QStringLiteral("@idArquivoImpressao")).toInt();
}

void TfrmCadArquivoImpressao::SetUpdate()
{
    SPU->setParam(QStringLiteral("@idArquivoImpressao"), ChaveID);
    SPU->setParam(QStringLiteral("@nmArquivoImpressao"), edtNmArquivoImpressao->text());
    SPU->ExecProc();
}

void TfrmCadArquivoImpressao::SetDelete()
{
    SPD->setParam(QStringLiteral("@idArquivoImpressao"), ChaveID);
    SPD->ExecProc();
}

void TfrmCadArquivoImpressao::SetFields()
{
    // With no row to show, ChaveID and the edit keep what they held.
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idArquivoImpressao")).toInt();
    edtNmArquivoImpressao->setText(QRY->FieldByName(QStringLiteral("nmArquivoImpressao")).toString().trimmed());
}

void TfrmCadArquivoImpressao::Foco()
{
    edtNmArquivoImpressao->setFocus();
    edtNmArquivoImpressao->selectAll();
}

void TfrmCadArquivoImpressao::btnArquivoClick()
{
    const QString arquivo = exq::DialogService::current().pickOpenFile(
        QStringLiteral("Arquivos do FastReport"), QString(),
        QStringLiteral("Arquivos do Fast Report (*.fr3);;Todos os Arquivos (*)"));
    // An empty path means nothing was chosen, and the field stays as it was.
    // C:/modelos/contrato.fr3 becomes contrato.fr3; the second filter also admits other
    // extensions, and none is checked here.
    if (!arquivo.isEmpty())
        edtNmArquivoImpressao->setText(QFileInfo(arquivo).fileName());
}

EXQ_REGISTER_SCREEN(TfrmCadArquivoImpressao)
