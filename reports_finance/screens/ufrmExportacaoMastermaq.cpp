/*
 * Collects a folder, dates, an order number and a registering branch for an accounting export,
 * checks them and runs it. btn2Click holds the whole path: right, dates, number and folder are
 * checked in that order, and the first failure ends it with a message. The accepted values then go
 * into a filter that a background task uses to write the files, which get their names only once
 * that task has finished. Writing and database errors are shown and end the run before the success
 * message.
 */
#include "reports_finance/screens/ufrmExportacaoMastermaq.h"

#include "core/Application.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/DateChecks.h"
#include "core/frames/ReportScreen.h"
#include "core/services/InputServices.h"
#include "core/services/MaskedEdit.h"
#include "core/services/RightsServices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/DbError.h"
#include "reports_finance/ArquivosEmConjunto.h"
#include "reports_finance/ExportacaoMastermaq.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmExportacaoMastermaq)

namespace {
// The menu item's right, tested again by "Exportar": the files carry every requester's CPF or
// CNPJ. Registered here too, so that the export knows it in a program without the menu.
constexpr qint64 kDireitoExportacaoMastermaq = 104300000;
// The constant exists for its initializer, which registers the right while the program's static
// objects are being set up.
const bool registradoExportacaoMastermaq = [] {
    exq::direitos::RegistraOperacao(kDireitoExportacaoMastermaq, QStringLiteral("Exportação Exequorio / Mastermaq"));
    return true;
}();
} // namespace

TfrmExportacaoMastermaq::TfrmExportacaoMastermaq(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmExportacaoMastermaq"));
    setWindowTitle(QStringLiteral("Exportação Exequorio / Mastermaq"));

    edtCaminho = new QLineEdit(this);
    edtCaminho->setObjectName(QStringLiteral("edtCaminho"));
    // Read-only, so the user can set the path only through the folder picker, which adds the
    // closing slash.
    edtCaminho->setReadOnly(true);
    edtCaminho->setMinimumWidth(360);
    btn1 = new QPushButton(QStringLiteral("..."), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    // In a Qt dialog, Enter in a field can press an auto-default button; with this off here and on
    // the export button, Enter does not open the picker or start an export that way.
    btn1->setAutoDefault(false);
    medtDe = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    medtDe->setObjectName(QStringLiteral("medtDe"));
    medtAte = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    medtAte->setObjectName(QStringLiteral("medtAte"));
    chbFiltrarPorData = new QCheckBox(QStringLiteral("Filtrar por Data da OS"), this);
    chbFiltrarPorData->setObjectName(QStringLiteral("chbFiltrarPorData"));
    // Set before the signal is connected, so the handler does not run here; FormShow calls it to
    // bring the date fields in line.
    chbFiltrarPorData->setChecked(true);
    edtCodOs = new QLineEdit(this);
    edtCodOs->setObjectName(QStringLiteral("edtCodOs"));
    cbbCmbFilialOrigem = new exq::QueryCombo(this);
    cbbCmbFilialOrigem->setObjectName(QStringLiteral("cbbCmbFilialOrigem"));
    cbbCmbFilialOrigem->setEntradaNula(QStringLiteral("-- SEM FILTRO POR FILIAL PRESTADORA --"));
    btn2 = new QPushButton(QStringLiteral("Exportar"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn2->setAutoDefault(false);

    auto* pasta = new QHBoxLayout;
    pasta->addWidget(edtCaminho, 1);
    pasta->addWidget(btn1);

    auto* datas = new QGridLayout;
    datas->addWidget(new QLabel(QStringLiteral("Data da OS:"), this), 0, 0, 1, 4);
    datas->addWidget(new QLabel(QStringLiteral("Do Dia"), this), 1, 0);
    datas->addWidget(medtDe, 1, 1);
    datas->addWidget(new QLabel(QStringLiteral("Ao Dia"), this), 1, 2);
    datas->addWidget(medtAte, 1, 3);
    datas->addWidget(chbFiltrarPorData, 2, 0, 1, 4);
    datas->addWidget(new QLabel(QStringLiteral("Número da OS:"), this), 3, 0);
    datas->addWidget(edtCodOs, 3, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btn2);

    auto* tela = new QVBoxLayout(this);
    tela->addWidget(new QLabel(QStringLiteral("Escolha onde irá salvar o arquivo exportado"), this));
    tela->addLayout(pasta);
    tela->addLayout(datas);
    tela->addWidget(new QLabel(QStringLiteral("Filial Prestadora (filial onde foi feito o cadastro da OS)"), this));
    tela->addWidget(cbbCmbFilialOrigem);
    tela->addLayout(botoes);
    // Ties the window to the size its contents ask for, so the user cannot resize it.
    tela->setSizeConstraint(QLayout::SetFixedSize);

    connect(btn1, &QPushButton::clicked, this, [this] { btn1Click(); });
    connect(chbFiltrarPorData, &QCheckBox::toggled, this, [this] { chbFiltrarPorDataClick(); });
    connect(btn2, &QPushButton::clicked, this, [this] { btn2Click(); });
}

void TfrmExportacaoMastermaq::FormShow()
{
    cbbCmbFilialOrigem->Preenche(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial"), {},
                                 QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    chbFiltrarPorDataClick();
}

void TfrmExportacaoMastermaq::btn1Click()
{
    QString escolhida;
    // A false result leaves the earlier folder in place, because the field is changed only after a
    // choice.
    if (!exq::input::SelectDirectory(QStringLiteral("Selecione a pasta para salvar os arquivos."), edtCaminho->text(),
                                     escolhida))
        return;
    // The stored path ends in a slash: "/dados/saida" becomes "/dados/saida/", while a root such
    // as "/" is kept as it is.
    if (!escolhida.endsWith(u'/'))
        escolhida += u'/';
    edtCaminho->setText(escolhida);
}

void TfrmExportacaoMastermaq::chbFiltrarPorDataClick()
{
    medtDe->setEnabled(chbFiltrarPorData->isChecked());
    medtAte->setEnabled(chbFiltrarPorData->isChecked());
}

void TfrmExportacaoMastermaq::Recusa(QWidget* campo, const QString& mensagem)
{
    // The message comes before the focus change. A disabled widget cannot take the keyboard focus
    // in Qt, so a refused date falls back to the switch that can enable it again.
    Local->MSG_OK(mensagem, true);
    (campo->isEnabled() ? campo : static_cast<QWidget*>(chbFiltrarPorData))->setFocus();
}

void TfrmExportacaoMastermaq::btn2Click()
{
    // The menu item is not enough: the right is tested again where the files are written.
    if (!Local->TemDireito(kDireitoExportacaoMastermaq)) {
        Local->MSG_OK(QStringLiteral("Usuário sem permissão para exportar as informações para a Mastermaq."), true);
        return;
    }
    // Both dates must hold dates, whether or not the switch applies them.
    const auto mensagens = exq::reports::mensagensDeData(exq::reports::LinhaDeDatas::D);
    if (!exq::reports::DataValida(*medtDe, false))
        return Recusa(medtDe, mensagens.inicial);
    if (!exq::reports::DataValida(*medtAte, false))
        return Recusa(medtAte, mensagens.final_);

    exq::reports_finance::FiltroMastermaq filtro;
    const QString numero = edtCodOs->text().trimmed();
    // An empty number is not an error: cdOS then stays as the filter was created.
    if (!numero.isEmpty()) {
        bool ok = false;
        // The whole text must be a number: "1520" gives 1520, while "15a", "15.2" or a value
        // beyond 64 bits clears ok and is refused.
        filtro.cdOS = numero.toLongLong(&ok);
        if (!ok)
            return Recusa(edtCodOs, QStringLiteral("O número da OS deve ser um número inteiro."));
    }
    // The focus goes to the picker button, since the path field cannot be typed in.
    if (edtCaminho->text().isEmpty())
        return Recusa(btn1, QStringLiteral("Escolha a pasta onde os arquivos serão gravados."));
    // With the switch off, the dates checked above stay out of the filter, which keeps its initial
    // de and ate.
    if (chbFiltrarPorData->isChecked()) {
        filtro.de = medtDe->Valor().toDate();
        filtro.ate = medtAte->Valor().toDate();
    }
    filtro.idFilialCadastro = cbbCmbFilialOrigem->Chave();

    const QString pasta = edtCaminho->text();
    try {
        // Written off the window's thread, each order as it is read; the files take their names
        // here, once the user can no longer stop the export.
        std::optional<exq::reports_finance::MastermaqEscrita> escrita;
        // The lambda reaches the local variables by reference, so they must stay alive until the
        // work has ended; escrita carries the result out of it.
        const bool feita = exq::reports::TrabalhaDaTela(
            this, [&](exq::db::Connection& conexao, const std::function<bool()>& cancelada) {
                escrita = exq::reports_finance::EscreveMastermaq(conexao, filtro, pasta, cancelada);
            });
        if (!feita || !escrita)
            return; // stopped: the folder as it was, nothing said
        // Inside the try, so that a write error raised while concluding reaches the handler below
        // and the success message is not shown.
        escrita->arquivos->conclui();
    } catch (const exq::reports_finance::ErroDeGravacao& erro) {
        Local->MSG_OK(erro.mensagem(), true);
        return;
    } catch (const exq::db::DbError& erro) {
        TExequorioApplication::MostraErro(erro.text());
        return;
    }
    Local->MSG_OK(QStringLiteral("Informações exportadas para a pasta ") + pasta, false);
}
