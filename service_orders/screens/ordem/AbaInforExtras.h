#pragma once

// The tab "Infor. Extras" of the order screen: the compliments, complaints and other remarks of the order, each in
// its inclusion type's colour (added, changed, viewed and deleted here), and the after-service questionnaires run for
// the order ("Pós-Serviço" runs a new one; a double click shows a past one's answers).
#include "service_orders/screens/ordem/AbaOS.h"

#include <QVariant>

class QPushButton;
class QTreeWidget;

namespace exq::service_orders {

class AbaInforExtras : public AbaOS {
    Q_OBJECT
public:
    AbaInforExtras(QWidget* pagina, HostOS& host, const TEstadoOS& estado);

    // The rights (the buttons' Tags).
    static constexpr qint64 kDireitoIncluirElogioReclamacao = 113052070;
    static constexpr qint64 kDireitoAlterarElogioReclamacao = 113052216;
    static constexpr qint64 kDireitoExcluirElogioReclamacao = 113052213;
    static constexpr qint64 kDireitoPosServico = 113052227;

    QTreeWidget* lstInforExtras = nullptr;
    QTreeWidget* lvObservacoesInforExtras = nullptr;
    QPushButton* btnIncluirElogioReclamacao = nullptr;
    QPushButton* btnAlterarElogioReclamacao = nullptr;
    QPushButton* btnExcluirElogioReclamacao = nullptr;
    QPushButton* btnScript = nullptr;

    // The tab shown, with the list holding orders: both lists rebuilt.
    void tbsInforExtraShow();
    // The order's extra information, grouped by inclusion type name, oldest first within a type;
    // a row whose type has a colour is written in it.
    void MontaInforExtra();
    // The after-service questionnaires run for the order, oldest first.
    void MontaObsInforExtra();

    // Each stores the row and its history line together; true when both were stored.
    bool InsereInforExtra(const QVariant& idTipo, const QVariant& idAssunto, const QString& cliente,
                          const QString& infor, int vlNota, const QVariant& idFilial);
    bool AlteraInforExtra(int idInforExtra, const QVariant& idTipo, const QVariant& idAssunto, const QString& cliente,
                          const QString& infor, int vlNota, const QVariant& idFilial);
    bool ExcluiInforExtra(int idInforExtra);

    void btnIncluirElogioReclamacaoClick();
    void btnAlterarElogioReclamacaoClick();
    void btnExcluirElogioReclamacaoClick();
    // Shows the selected row read-only.
    void lstInforExtrasDblClick();
    // "Pós-Serviço": the questionnaire answered for the open order.
    void btnScriptClick();
    // The answers of the selected questionnaire, read-only.
    void lvObservacoesInforExtrasDblClick();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The key of the selected row of lstInforExtras; 0 when none is selected.
    int InforExtraSelecionada() const;
    // The procedure with its history line in one transaction; an error's text when it failed.
    bool GravaComHistorico(exq::db::StoredProc& procedimento, const QString& historico, QString& erro);
};

} // namespace exq::service_orders
