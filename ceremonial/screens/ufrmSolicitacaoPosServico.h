#pragma once

#include "core/ufrmSimples.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlGridModel.h"

#include <QVariant>

#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class TIntegerEdt;

namespace exq {
class MaskedEdit;
}
namespace exq::db {
class BackgroundReader;
class SqlGridModel;
} // namespace exq::db

// "Solicitação Pós-Serviço": the orders of a period to call after the funeral, with the state of
// their call. A double click opens the call; the popup menu reopens a call in edit mode or
// prints a concluded one. The list's keys, in its order, and its first page are read off the
// window's thread, on a connection the screen keeps for its searches (the keys' number is the
// list's count); its rows are then read a page of keys at a time as it is scrolled.
class TfrmSolicitacaoPosServico : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmSolicitacaoPosServico(QWidget* parent = nullptr);
    ~TfrmSolicitacaoPosServico() override;

    // The codes of the popup menu, and of reopening a concluded call.
    static constexpr qint64 kDireitoAlterar = 113052232;
    static constexpr qint64 kDireitoImprimir = 113052241;
    static constexpr qint64 kDireitoAlterarConcluido = 113052237;
    // The rows of one page of the list.
    static constexpr int kLinhasDaPagina = 50;

    // The items of "Filtrar por:", in their order.
    enum Filtro { Todas, NaoAtendidas, Atendidas, EmAtendimento, Rejeitadas, PorOS, TipoReclamacaoPendente };

    bool flPermiteAlterarConcluido = false;

    QComboBox* cbbRegional = nullptr;
    QComboBox* cbbFilial = nullptr;
    QComboBox* cbbFiltrarPor = nullptr;
    QLabel* lblFiltro = nullptr;
    exq::MaskedEdit* edtDtInicio = nullptr;
    exq::MaskedEdit* edtDtFim = nullptr;
    QLabel* lblAte = nullptr;
    TIntegerEdt* edtOS = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QTableView* LSV = nullptr;
    QLabel* lblQuantidade = nullptr;
    QMenu* pmLista = nullptr;
    QAction* AlterarSolicitao1 = nullptr;
    QAction* ImprimirAtendimento1 = nullptr;

    void btnAtualizarClick();
    void cbbFiltrarPorChange();
    void cbbRegionalChange();
    void LSVDblClick();
    void AlterarSolicitao1Click();
    void ImprimirAtendimento1Click();
    // Reads the list anew as the filters stand: its keys and its first page on the screen's own
    // connection, off the window's thread (on the program's connection within a transaction, or
    // over a database no other connection reaches). The list and its count are empty meanwhile.
    void MontaLista();
    // The list's keys are still being read: its rows and count come when they are.
    bool Lendo() const;
    // The connections the screen opened for its lists (one while it lasts, unless one failed or
    // a reading was dropped midway).
    int ConexoesAbertas() const;
    // An empty list's reason when active branches have no regional (the list reaches orders
    // through it), as the count's label says it; empty otherwise.
    QString SemRegional();
    // Reads the page after the rows shown, when there is one; the list does it as it is scrolled
    // to its end. False when every row is shown.
    bool LerProximaPagina();

    // The rows shown and the value of a row's column (idOS, cdOS, idPosOS, idPosOSStatus,
    // flAtendimento, nmStatus, dsConstaOS...).
    int Linhas() const;
    QVariant Valor(int linha, const QString& coluna) const;
    // The number of rows of the list: its keys read.
    int Quantidade() const { return quantidade_; }
    // The image of a call's status in the list and its legend: 0 "Não Atendida", 1 "Atendida",
    // 2 "Pendente", 3 the unanswered and rejected calls; other statuses keep image 0.
    static int ImagemDoStatus(int status);
    // The colour of a call some screen holds open.
    static QColor CorEmAtendimento();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    struct Consulta {
        QString sql;
        exq::db::SqlParams params;
    };
    // The list's conditions as the controls stand (bound), after "WHERE 1 = 1".
    Consulta Condicoes() const;
    // Every key (idOS) of the list, in its order.
    Consulta Chaves() const;
    // The rows of the list's keys from `primeira` on, a page at most, in the list's order.
    Consulta Pagina(int primeira) const;
    static Consulta PaginaDasChaves(const std::vector<qlonglong>& chaves, int primeira);
    // The keys and the first page read on the program's connection.
    void LeNaConexaoDoPrograma();
    // The keys read here: the count, then the first page.
    void MostraChaves(std::vector<qlonglong> chaves);
    // The keys and the first page read on the screen's connection.
    void ListaLidaAoLado();
    void LeituraAoLadoFalhou();
    // The first page shown: captions, hidden columns and the count.
    void MostraPrimeiraPagina();
    void FalhaDaLista(const QString& mensagem);
    void MontaRegional();
    void MontaFilial();
    int LinhaSelecionada() const;
    void AbreAtendimento(int linha, bool alterando);
    void MontaAtendimentoImpressao(int idOS);

    exq::db::SqlGridModel* modelo_ = nullptr;
    Consulta condicoes_;
    // What a reading on the screen's connection gives: the keys and the first page's rows.
    struct ListaLida {
        std::vector<qlonglong> chaves;
        exq::db::ReadRows pagina;
    };
    std::unique_ptr<exq::db::BackgroundReader> leitor_;
    std::shared_ptr<ListaLida> lida_;
    std::vector<qlonglong> chaves_;
    int paginasLidas_ = 0;
    int quantidade_ = 0;
    bool completa_ = true;
};
