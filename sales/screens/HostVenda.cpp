#include "sales/screens/HostVenda.h"

#include <QHash>
#include <QWidget>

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
    : PaginaAdiada(paginas, pagina, nome, titulo), host_(host)
{
    AdiaControles(new CorpoDaAba(pagina_, *this, nome));
}

void AbaVenda::AposMontar()
{
    host_.AbaMontada(pagina_);
}

void AbaVenda::MontaSeNaoMedida()
{
    const Medida medida = medidas().value(pagina_->objectName());
    if (!medida.dica.isValid() || !medida.minima.isValid())
        Monta();
}
