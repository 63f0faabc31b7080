#include "core/frames/ListaEmEtapas.h"

#include "core/frames/QueryLista.h"

#include <QSqlRecord>
#include <QTableView>
#include <QTimer>

namespace exq::frames {

ListaEmEtapas::ListaEmEtapas(QTableView* grade, TQueryLista* lista) : QObject(grade), lista_(lista)
{
    connect(lista_, &QAbstractItemModel::modelReset, this, [this] {
        if (!lendo_)
            descartaRestante();
    });
}

void ListaEmEtapas::descartaRestante()
{
    restante_ = nullptr;
    ++leitura_;
}

void ListaEmEtapas::Abre(const reports::ComandoSql& pagina, int limite, Restante restante)
{
    abre(
        [&] {
            lista_->Clear();
            lista_->Add(pagina.sql);
            for (const auto& [nome, valor] : pagina.params.items())
                lista_->Bind(nome, valor);
            lista_->Limitar(limite);
            lista_->LimitadaPelaConsulta();
            lista_->Open();
        },
        limite, std::move(restante));
}

void ListaEmEtapas::Abre(db::ReadRows pagina, int limite, Restante restante)
{
    abre(
        [&] {
            lista_->Clear();
            lista_->Limitar(limite);
            lista_->Mostra(std::move(pagina));
        },
        limite, std::move(restante));
}

void ListaEmEtapas::abre(const std::function<void()>& lePagina, int limite, Restante restante)
{
    descartaRestante();
    lendo_ = true;
    try {
        lePagina();
    } catch (...) {
        lendo_ = false;
        throw;
    }
    lendo_ = false;
    // A page that is not full holds every row.
    if (LinhasDoRestante(limite) <= 0 || lista_->rowCount() < PrimeiraPagina)
        return;
    restante_ = std::move(restante);
    QTimer::singleShot(0, this, [this, leitura = leitura_] {
        if (leitura == leitura_)
            LerRestante();
    });
}

void ListaEmEtapas::LerRestante()
{
    if (!restante_)
        return;
    const Restante restante = std::move(restante_);
    descartaRestante();
    const reports::ComandoSql comando = restante(lista_->record(lista_->rowCount() - 1));
    lista_->Acrescenta(comando.sql, comando.params, comando.plano);
    Q_EMIT Completada();
}

} // namespace exq::frames
