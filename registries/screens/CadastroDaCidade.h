#pragma once

#include "registries/screens/CadastroEndereco.h"

// What the district and neighbourhood registries differ in: both are levels of a city chosen
// through the city registry.
struct DescricaoNivelDaCidade {
    QString titulo;
    QString tabela;   // "tbgBairro"
    QString alias;    // "B"
    QString chave;    // "idBairro"
    QString nome;     // "nmBairro"
    QString rotulo;   // the name's caption, also its search choice and grid title
    int limite = 100; // rows outside a search
    QString spi, spu, spd;
    qint64 direitoTela = 0, direitoInclui = 0, direitoAltera = 0, direitoExclui = 0;
};

class TfrmCadNivelDaCidade : public TfrmCadNivelEndereco {
    Q_OBJECT
public:
    QLineEdit* edtNome = nullptr;
    QLineEdit* edtCidade = nullptr;
    QLineEdit* edtEstado = nullptr;
    QLineEdit* edtUF = nullptr;
    QToolButton* btnCidade = nullptr;
    int idCidade = 0;
    QString nmGravado; // the row's name as shown

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    void btnCidadeClick();

protected:
    explicit TfrmCadNivelDaCidade(const DescricaoNivelDaCidade& descricao, QWidget* parent = nullptr);
    void ZeraPai() override { idCidade = 0; }

private:
    void Parametros(exq::db::StoredProc& sp);
    QString coluna(const QString& nome) const { return d_.alias + QLatin1Char('.') + nome; }
    const DescricaoNivelDaCidade& d_;
};

// The districts (tbgDistrito) of a city. No right code: always allowed.
class TfrmCadDistrito : public TfrmCadNivelDaCidade {
    Q_OBJECT
public:
    explicit TfrmCadDistrito(QWidget* parent = nullptr);
};

// The neighbourhoods (tbgBairro) of a city. A name already in the city is refused; a name
// sharing words with others of the city offers them first.
class TfrmCadBairro : public TfrmCadNivelDaCidade {
    Q_OBJECT
public:
    explicit TfrmCadBairro(QWidget* parent = nullptr);

protected:
    Decisao AntesDeGravar(int& escolhido) override;
};
