#include "sales/screens/HostVenda.h"

#include <QEvent>
#include <QHash>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The sizes a page of each kind (by its name) asked for the first time it was laid out built.
struct Medida {
    QSize dica;
    QSize minima;
};

QHash<QString, Medida>& medidas()
{
    static QHash<QString, Medida> m;
    return m;
}

// The page's controls are built into it; until they are, it asks for the size its kind was
// measured at.
class CorpoDaAba final : public QWidget {
public:
    CorpoDaAba(QWidget* pai, const AbaVenda& aba, const QString& tipo) : QWidget(pai), aba_(aba), tipo_(tipo) {}

    QSize sizeHint() const override { return lembrada(&Medida::dica, QWidget::sizeHint()); }
    QSize minimumSizeHint() const override { return lembrada(&Medida::minima, QWidget::minimumSizeHint()); }

private:
    QSize lembrada(QSize Medida::*qual, const QSize& propria) const
    {
        if (!aba_.Montada())
            return medidas().value(tipo_).*qual;
        QSize& medida = medidas()[tipo_].*qual;
        if (!medida.isValid())
            medida = propria;
        return propria;
    }

    const AbaVenda& aba_;
    const QString tipo_;
};

} // namespace

AbaVenda::AbaVenda(QTabWidget* paginas, QWidget* pagina, const QString& nome, const QString& titulo, HostVenda& host)
    : QObject(paginas), host_(host)
{
    pagina_ = pagina ? pagina : new QWidget(paginas);
    pagina_->setObjectName(nome);
    const int indice = paginas->indexOf(pagina_);
    if (indice < 0)
        paginas->addTab(pagina_, titulo);
    else
        paginas->setTabText(indice, titulo);
    auto* layout = new QVBoxLayout(pagina_);
    layout->setContentsMargins(0, 0, 0, 0);
    corpo_ = new CorpoDaAba(pagina_, *this, nome);
    corpo_->setObjectName(nome + QStringLiteral("_corpo"));
    layout->addWidget(corpo_);
    pagina_->installEventFilter(this);
}

void AbaVenda::Monta()
{
    if (montada_)
        return;
    montada_ = true;
    pagina_->removeEventFilter(this);
    MontaControles();
    // Built on a page already on screen, the new controls are shown with it at once.
    if (corpo_->isVisible())
        for (QWidget* filho : corpo_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!filho->isWindow() && !filho->testAttribute(Qt::WA_WState_ExplicitShowHide))
                filho->show();
    host_.AbaMontada(pagina_);
}

bool AbaVenda::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == pagina_ && evento->type() == QEvent::Show)
        Monta();
    return QObject::eventFilter(objeto, evento);
}

void AbaVenda::MontaSeNaoMedida()
{
    const Medida medida = medidas().value(pagina_->objectName());
    if (!medida.dica.isValid() || !medida.minima.isValid())
        Monta();
}
