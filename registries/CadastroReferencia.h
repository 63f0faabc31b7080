#pragma once

#include "core/frames/ufrmCad_SP.h"
#include "core/frames/ufrmCad_SP2.h"
#include "registries/DescricaoCadastro.h"

#include <QHash>

class QComboBox;
class QTableView;

namespace exq {
class ComboCascade;
}

namespace exq::registries {

// The behaviour of a reference registry read from its description: the data controls, the
// list SQL with its bound search, the procedure parameters, the copy of a row into the
// controls, the grid and the checks before saving. Both registry frames use it.
class TCadastroReferencia {
public:
    TCadastroReferencia(const DescricaoCadastro& descricao, QWidget* abaDados, QComboBox* localizaPor);

    const DescricaoCadastro& d;
    QWidget* controle(const QString& coluna) const { return controles_.value(coluna.toLower()); }
    QWidget* controleNome() const;
    QString textoNome() const;

    // The refusal of a search text (empty: accepted).
    QString ValidaBusca(int item, const QString& texto) const;
    // A non-empty search text the description refuses is refused with its message.
    bool AceitaBusca(int item, const QString& texto) const;
    void MontaQry(TQueryLista& qry, TOperacao op, bool preencher, int chave, int item, const QString& texto) const;
    void SetVisible(QTableView* grid) const;
    void Parametros(exq::db::StoredProc& sp) const;
    // The key parameter (@ and the key column) of a procedure.
    void ParametroChave(exq::db::StoredProc& sp, int chave) const;
    // The key the insert procedure handed back; 0 when it gave none.
    int ChaveNova(const exq::db::StoredProc& spi) const;
    // Fills the lists of the data tab from their queries (the chains from their first level).
    void RetornaDados();
    void SetFields(TQueryLista& qry, int& chave);
    void Foco() const;
    void MarcaInclusao() const;
    // Runs the duplicate, empty-name and further checks; shows the refusal itself.
    bool PodeGravar(TOperacao op, int chave);

private:
    // Lists that depend on each other, state -> city -> neighbourhood, and their columns.
    struct Cascata {
        exq::ComboCascade* combos;
        QStringList colunas;
    };
    void montaCascatas(QObject* dono);
    bool naCascata(const QString& coluna) const;
    QHash<QString, QWidget*> controles_;
    QList<Cascata> cascatas_;
    QString nomeCarregado_;
};

// A reference registry on the registry frame.
class TfrmCadReferencia : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadReferencia(const DescricaoCadastro& descricao);
    TCadastroReferencia cadastro;

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    void tbtIncluiClick() override;
    void tbtGravaClick() override;
    void BtnLocalizaClick() override;
};

// A reference registry on the later frame, whose hooks run the procedures themselves.
class TfrmCadReferencia2 : public TfrmCad_SP2 {
    Q_OBJECT
public:
    explicit TfrmCadReferencia2(const DescricaoCadastro& descricao);
    TCadastroReferencia cadastro;

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetFields() override;
    void Foco() override;
    void tbtIncluiClick() override;
    void tbtGravaClick() override;
    void btnLocalizaClick() override;
};

} // namespace exq::registries
