/*
 * Shows one debt agreement and its invoices without letting anything be edited. The constructor
 * builds empty labels and an empty list; each showing then reads the header and the invoices from
 * the database by `idAcordo`, which must therefore be set beforehand. The two readings are
 * independent, and each replaces whatever an earlier showing left behind.
 */
#include "service_orders/screens/acordos/ufrmPropAcordo.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/uDM.h"
#include "platform/app/BrazilianFormat.h"
#include "service_orders/AcordosEfetuados.h"
#include "service_orders/screens/ordem/ControlesOS.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmPropAcordo)

using namespace exq::service_orders::controles;

namespace {

// An invalid date gives an empty text, so a date that was never filled in leaves its label or cell
// blank.
QString dia(const QDate& d)
{
    return d.isValid() ? exq::formatDate(d) : QString();
}

} // namespace

TfrmPropAcordo::TfrmPropAcordo(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmPropAcordo"));
    setWindowTitle(QStringLiteral("Propriedades do Acordo"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Titulo(this, "lblTitulo", QStringLiteral("Propriedades do Acordo da OS")));

    auto* cabecalho = new QGridLayout;
    // Puts a caption and its value in neighbouring grid columns: a pair placed at column 2 takes
    // columns 2 and 3. Both labels are returned because the superintendent's caption has to be
    // hidden along with its value; the other calls keep only the value.
    const auto campo = [&](int linha, int coluna, const QString& rotulo, const char* nome) {
        auto* r = new QLabel(rotulo, this);
        auto* valor = Rotulo(this, nome, QString());
        cabecalho->addWidget(r, linha, coluna);
        cabecalho->addWidget(valor, linha, coluna + 1);
        return std::pair{r, valor};
    };
    LblDtAcordo = campo(0, 0, QStringLiteral("Data do Acordo:"), "LblDtAcordo").second;
    LblExecutante = campo(0, 2, QStringLiteral("Executante:"), "LblExecutante").second;
    LblDescricao = campo(1, 0, QStringLiteral("Descrição do Acordo:"), "LblDescricao").second;
    LblGerente = campo(2, 0, QStringLiteral("Gerente:"), "LblGerente").second;
    LblGeare = campo(2, 2, QStringLiteral("Geare:"), "LblGeare").second;
    auto [tituloSuperintendente, superintendente] =
        campo(3, 0, QStringLiteral("Superintendente:"), "LblSuperintendente");
    lblTituloSuperintendente_ = tituloSuperintendente;
    LblSuperintendente = superintendente;
    lblDesconto = campo(3, 2, QStringLiteral("Desconto Aplicado:"), "lblDesconto").second;
    LblDescricao->setWordWrap(true);
    // Only the value columns stretch, so the captions keep their natural width when the window
    // grows.
    cabecalho->setColumnStretch(1, 1);
    cabecalho->setColumnStretch(3, 1);
    layout->addLayout(cabecalho);
    // The superintendent is not shown, nor its caption.
    lblTituloSuperintendente_->hide();
    LblSuperintendente->hide();

    layout->addWidget(new QLabel(QStringLiteral("FATURAS DO ACORDO (Apenas para visualização)"), this));
    LsvFaturas = ListaDeLinhas(this, "LsvFaturas",
                               {QStringLiteral("Referência"), QStringLiteral("Vencimento"),
                                QStringLiteral("Valor Acordo"), QStringLiteral("Vencimento Original"),
                                QStringLiteral("Valor Original"), QStringLiteral("Data Pagamento"),
                                QStringLiteral("Valor Pago"), QStringLiteral("Justificativa"), QString()});
    // The hidden column is not decoration: MontaFaturas reads its text back to choose the colour
    // of the row.
    LsvFaturas->setColumnHidden(kColunaExcluida, true);
    LsvFaturas->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(LsvFaturas, 1);
    layout->addWidget(new QLabel(QStringLiteral("* Faruras canceladas aparecem em vermelho"), this));
    resize(820, 420);
}

void TfrmPropAcordo::FormShow()
{
    Hoje = Local->DataServidor().date();
    MontaQry();
    MontaFaturas();
}

void TfrmPropAcordo::MontaQry()
{
    const auto p = exq::service_orders::LePropriedadesAcordo(DM->ADOConnection1, idAcordo);
    // Stands in when the agreement is not found, so that the labels are overwritten instead of
    // keeping earlier texts. It is a named local because `a` is a reference and needs it alive to
    // the end of the method.
    const exq::service_orders::PropriedadesAcordo vazio;
    const exq::service_orders::PropriedadesAcordo& a = p ? *p : vazio;
    LblDtAcordo->setText(dia(a.dtAcordo.date()));
    LblExecutante->setText(a.nmExecutante);
    LblGerente->setText(a.nmGerente);
    LblGeare->setText(a.nmGeare);
    LblDescricao->setText(a.dsAcordo);
    LblSuperintendente->setText(a.nmSuperintendente);
    lblDesconto->setText(p ? a.vlDesconto.toString() : QString());
}

void TfrmPropAcordo::MontaFaturas()
{
    // Without this, showing the window again would append the invoices a second time.
    LsvFaturas->clear();
    for (const exq::service_orders::FaturaDoAcordo& f :
         exq::service_orders::FaturasDoAcordo(DM->ADOConnection1, idAcordo)) {
        // `vlPago` is optional: no payment gives an empty cell, whereas a recorded payment of zero
        // is still printed.
        auto* item = new QTreeWidgetItem(
            LsvFaturas, {f.cdReferencia, dia(f.dtVencimento), f.vlFaturaAcordo.toString(), dia(f.dtVencimentoOriginal),
                         f.vlFatura.toString(), dia(f.dtPago.date()), f.vlPago ? f.vlPago->toString() : QString(),
                         f.dsJustificativa, f.flExcluida ? QStringLiteral("True") : QStringLiteral("False")});
        item->setData(0, Qt::UserRole, f.idFatura);
        // Cancelled invoices in red, the others in black.
        const QColor cor = item->text(kColunaExcluida) == QStringLiteral("True") ? QColor(Qt::red) : QColor(Qt::black);
        // Qt keeps the text colour per cell, so the whole row turns red only if each column is
        // set.
        for (int coluna = 0; coluna < LsvFaturas->columnCount(); ++coluna)
            item->setForeground(coluna, cor);
    }
}

bool TfrmPropAcordo::FormKeyDown(QKeyEvent* event)
{
    // Returning true marks the key as handled; other keys go on to the base class.
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
