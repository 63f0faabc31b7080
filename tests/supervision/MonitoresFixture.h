#pragma once

// The side-bar monitors opened as the menu opens them, in a test main window (a tool bar, a
// status bar and the work area between them), by the first administrator of a fresh database,
// with the server's clock pinned. Rows are written straight into the tables the monitors read.
#include "core/BarrasDaJanelaPrincipal.h"
#include "core/Local.h"
#include "core/ufrmSimples.h"
#include "platform/db/Connection.h"
#include "supervision/screens/MonitorLateral.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/LinhasDaLista.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDateTime>
#include <QItemSelectionModel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRect>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <memory>
#include <ostream>

inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ')';
}

class MonitoresTest : public exq::test::SessionTest {
protected:
    static QDateTime agora() { return QDateTime(QDate(2026, 5, 10), QTime(15, 30)); }

    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        exq::test::resetDialogs();
        // Each test starts with no place saved, also when one process runs them all.
        Local->Ini->EraseSection(QStringLiteral("BarraLateral"));
        Local->Ini->EraseSection(QStringLiteral("BarraLateralVeiculo"));
        db().pinClock(agora());
        idUsuario = exq::test::EntraComoPrimeiroAdministrador(db());
        principal = std::make_unique<QMainWindow>();
        auto* tlb = principal->addToolBar(QStringLiteral("TLB"));
        tlb->addAction(QStringLiteral("Ação"));
        principal->setStatusBar(new QStatusBar(principal.get()));
        principal->statusBar()->showMessage(QStringLiteral("pronto"));
        area = new QMdiArea(principal.get());
        principal->setCentralWidget(area);
        principal->resize(1200, 800);
        principal->show();
        Local->AreaMDI = area;
        QMainWindow* janela = principal.get();
        exq::principal::RegistraBarras([janela] {
            return exq::principal::Barras{janela->findChild<QToolBar*>()->height(), janela->statusBar()->height()};
        });
        filialA = filial(QStringLiteral("FILIAL A"));
        filialB = filial(QStringLiteral("filial b"));
    }
    void TearDown() override
    {
        exq::principal::RegistraBarras({});
        if (area)
            area->closeAllSubWindows();
        principal.reset();
        SessionTest::TearDown();
    }

    // A branch the user sees (or not).
    int filial(const QString& nome, bool visivel = true, int idRegional = 0)
    {
        const int id = db().scalar(QStringLiteral("INSERT INTO tbgFilial (nmFilial) VALUES (:n) RETURNING idFilial"),
                                   {{":n", nome}})
                           .toInt();
        if (idRegional > 0)
            db().exec(QStringLiteral("UPDATE tbgFilial SET idRegional = :r WHERE idFilial = :f"),
                      {{":r", idRegional}, {":f", id}});
        if (visivel)
            db().exec(QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (:u, :f)"),
                      {{":u", idUsuario}, {":f", id}});
        return id;
    }

    struct Ordem {
        int cdOS = 0;
        QDateTime dtOS = {};
        int idStatusOS = 1;
        int idFilialCadastro = 0;
        int idFilialDestino = 0;
        bool foraAtuacao = false;
        int idTipoOS = 1;
        qint64 vlCredito = 0, vlDesconto = 0, vlCreditoTaxa = 0; // cents
    };
    int ordem(const Ordem& o)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idStatusOS, idFilialCadastro, idFilialDestino, "
                                   "flOsForaAtuacao, idTipoOS, vlCredito, vlDesconto, vlCreditoTaxaDoExequorio) "
                                   "VALUES (:cd, :dt, :st, :fc, :fd, :fora, :tipo, :cr, :de, :tx) RETURNING idOS"),
                    {{":cd", o.cdOS},
                     {":dt", o.dtOS},
                     {":st", o.idStatusOS},
                     {":fc", o.idFilialCadastro ? o.idFilialCadastro : filialA},
                     {":fd", o.idFilialDestino ? o.idFilialDestino : filialA},
                     {":fora", o.foraAtuacao ? 1 : 0},
                     {":tipo", o.idTipoOS},
                     {":cr", o.vlCredito},
                     {":de", o.vlDesconto},
                     {":tx", o.vlCreditoTaxa}})
            .toInt();
    }

    // Opens a monitor as the menu does; the screen is the MDI child's.
    template <typename T> T* abre()
    {
        TfrmSimples* frm = nullptr;
        Local->CriaForm(QString::fromLatin1(T::staticMetaObject.className()), frm, false);
        return qobject_cast<T*>(frm);
    }
    // The rows of the list as shown: one text per column.
    static QList<QStringList> linhas(const QTreeWidget* lista) { return exq::test::LinhasDaLista(lista); }
    static QStringList coluna(const QTreeWidget* lista, int c)
    {
        QStringList textos;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            textos << lista->topLevelItem(i)->text(c);
        return textos;
    }
    static QTreeWidgetItem* linhaDe(const QTreeWidget* lista, int c, const QString& texto)
    {
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            if (lista->topLevelItem(i)->text(c) == texto)
                return lista->topLevelItem(i);
        return nullptr;
    }
    // A monitor's list as shown, read through its model: the row count, the texts, a row.
    static int quantas(const QTreeView* lista) { return lista->model()->rowCount(); }
    static QList<QStringList> linhas(const QTreeView* lista) { return exq::test::LinhasDaLista(lista); }
    static QStringList coluna(const QTreeView* lista, int c)
    {
        QStringList textos;
        for (int i = 0; i < quantas(lista); ++i)
            textos << lista->model()->index(i, c).data().toString();
        return textos;
    }
    // One row of a monitor's list as shown; false when there is none.
    class LinhaDaLista {
    public:
        LinhaDaLista() = default;
        LinhaDaLista(const QTreeView* lista, int linha)
            : lista_(lista), linha_(lista && linha >= 0 && linha < quantas(lista) ? linha : -1)
        {
        }
        explicit operator bool() const { return linha_ >= 0; }
        int linha() const { return linha_; }
        QString text(int c) const { return dado(c, Qt::DisplayRole).toString(); }
        // The colour of the column's text; invalid when the list's own.
        QColor cor(int c) const { return dado(c, Qt::ForegroundRole).value<QBrush>().color(); }
        QVariant dado(int c, int papel) const
        {
            return linha_ < 0 ? QVariant() : lista_->model()->index(linha_, c).data(papel);
        }
        // The current row of the list and selected.
        bool escolhida() const
        {
            return linha_ >= 0 && lista_->currentIndex().row() == linha_ &&
                   lista_->selectionModel()->isRowSelected(linha_);
        }

    private:
        const QTreeView* lista_ = nullptr;
        int linha_ = -1;
    };
    static LinhaDaLista linhaDe(const QTreeView* lista, int c, const QString& texto)
    {
        return LinhaDaLista(lista, coluna(lista, c).indexOf(texto));
    }
    static LinhaDaLista atual(const QTreeView* lista) { return LinhaDaLista(lista, lista->currentIndex().row()); }
    // Makes the row the list's current and selected one, as a click does.
    static void escolheLinha(QTreeView* lista, const LinhaDaLista& linha)
    {
        const QModelIndex indice = lista->model()->index(linha.linha(), 0);
        lista->setCurrentIndex(indice);
        lista->selectionModel()->select(indice, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    static int imagem(const LinhaDaLista& item)
    {
        return item.dado(0, exq::supervision::MonitorLateral::kPapelImagem).toInt();
    }
    // The default place of a monitor of the given width in the test main window: at the top
    // right of the work area, a gap as wide as the main window's frame at the right.
    QRect padrao(int largura) const
    {
        const QWidget* viewport = area->viewport();
        const int moldura = principal->frameGeometry().width() - area->width();
        return QRect(viewport->width() - largura - moldura, 0, largura, viewport->height() - 10);
    }

    int idUsuario = 0;
    int filialA = 0;
    int filialB = 0;
    std::unique_ptr<QMainWindow> principal;
    QMdiArea* area = nullptr;
};
