#include "core/widgets/PaginaAdiada.h"

#include <QEvent>
#include <QHash>
#include <QSize>
#include <QTabWidget>
#include <QVBoxLayout>
#include <typeinfo>

namespace {

// The sizes a page of each kind asked for the first time it was laid out built.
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
class CorpoMedido final : public QWidget {
public:
    CorpoMedido(QWidget* pai, const PaginaAdiada& pagina) : QWidget(pai), pagina_(pagina) {}

    QSize sizeHint() const override { return lembrada(&Medida::dica, QWidget::sizeHint()); }
    QSize minimumSizeHint() const override { return lembrada(&Medida::minima, QWidget::minimumSizeHint()); }

private:
    QSize lembrada(QSize Medida::*qual, const QSize& propria) const
    {
        if (!pagina_.Montada())
            return medidas().value(pagina_.Tipo()).*qual;
        QSize& medida = medidas()[pagina_.Tipo()].*qual;
        if (!medida.isValid())
            medida = propria;
        return propria;
    }

    const PaginaAdiada& pagina_;
};

} // namespace

PaginaAdiada::PaginaAdiada(QTabWidget* paginas, QWidget* pagina, const QString& nome, const QString& titulo)
    : QObject(paginas)
{
    pagina_ = pagina ? pagina : new QWidget(paginas);
    corpo_ = pagina_;
    pagina_->setObjectName(nome);
    const int indice = paginas->indexOf(pagina_);
    if (indice < 0)
        paginas->addTab(pagina_, titulo);
    else
        paginas->setTabText(indice, titulo);
}

const QString& PaginaAdiada::Tipo() const
{
    // Not in the constructors: there the class is still the one being built.
    if (tipo_.isEmpty())
        tipo_ = QString::fromLatin1(typeid(*this).name()) + QLatin1Char('/') + pagina_->objectName();
    return tipo_;
}

void PaginaAdiada::AdiaControles()
{
    auto* layout = new QVBoxLayout(pagina_);
    layout->setContentsMargins(0, 0, 0, 0);
    corpo_ = new CorpoMedido(pagina_, *this);
    corpo_->setObjectName(pagina_->objectName() + QStringLiteral("_corpo"));
    layout->addWidget(corpo_);
    montada_ = false;
    pagina_->installEventFilter(this);
}

void PaginaAdiada::MontaSeNaoMedida()
{
    const Medida medida = medidas().value(Tipo());
    if (!medida.dica.isValid() || !medida.minima.isValid())
        Monta();
}

void PaginaAdiada::Monta()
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
    AposMontar();
}

bool PaginaAdiada::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == pagina_ && evento->type() == QEvent::Show)
        Monta();
    return QObject::eventFilter(objeto, evento);
}
