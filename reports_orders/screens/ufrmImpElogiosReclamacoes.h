#pragma once

#include "core/frames/ReportScreen.h"

#include <QString>
#include <optional>

class QPushButton;
class QRadioButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Elogios e Reclamações": the compliments and complaints noted on the orders of a period, by
// regional, administrative branch, branch, kind and subject. "Analítico" lists each note with
// its order's after-service call, the call's answers and a summary; "Sintético" counts the notes
// per kind, grade, place, user and subject. What a user sees (every branch, his regional or his
// own branch) follows two rights, read when the window is first shown.
class TfrmImpElogiosReclamacoes : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    // "Todas as filiais" and "Apenas a regional" of the user's branch.
    static constexpr qint64 kDireitoTodasFiliais = 105010013;
    static constexpr qint64 kDireitoApenasRegional = 105010012;

    // What the rights let the user see; a right missing or denied falls to the next.
    enum class Escopo { Todas, Regional, PropriaFilial };

    explicit TfrmImpElogiosReclamacoes(QWidget* parent = nullptr);

    exq::MaskedEdit* medtDtIni;
    exq::MaskedEdit* medtDtFim;
    exq::QueryCombo* cbbRegional;
    exq::QueryCombo* cbbFilialAdministrativa;
    exq::QueryCombo* cbbFilial;
    exq::QueryCombo* cbbTipo;
    exq::QueryCombo* cbbAssunto;
    QRadioButton* rbAnalitico;
    QRadioButton* rbSintetico;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();
    Escopo escopo() const { return escopo_; }

    void ColetaFiltros() override;
    // The statements of each mode, from the filters collected.
    exq::reports::ComandoSql MontaRelatorio() const;
    exq::reports::ComandoSql MontaPosOS() const;
    exq::reports::ComandoSql MontaResumo() const;
    exq::reports::ComandoSql MontaSintER() const;
    exq::reports::ComandoSql MontaSintNota() const;
    exq::reports::ComandoSql MontaSintLocal() const;
    exq::reports::ComandoSql MontaSintUsuario() const;
    exq::reports::ComandoSql MontaSintAssunto() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override;
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    exq::report::ExportSettings ConfiguracaoDeExportacao() const override;

private:
    // The columns one statement reads the filters on.
    struct Colunas {
        QString filial;
        QString filialAdministrativa;
        QString regional;
    };
    void MontaRegionais();
    void MontaFiliaisAdministrativas();
    void MontaFiliais();
    void MontaTipos();
    void MontaAssuntos();
    // The statement's fixed condition, then the period, the place, kind and subject chosen and
    // the user's scope, on the statement's columns.
    exq::reports::ReportFilter Filtros(const Colunas& colunas, const QString& fixa,
                                       const QString& prefixo = QStringLiteral("f")) const;
    // The notes on their orders, with their branch, administrative branch and regional joined
    // only where a place chosen or the user's scope narrows them.
    QString Notas() const;
    // The list without its order, as the answers read its calls.
    exq::reports::ComandoSql Lista(bool ordenada) const;
    // Whether the mode's first statement has a row, read off the window's thread with the progress
    // line and "Cancelar" (a period's summary is worked out whole before its first row): nothing
    // when the user cancelled or the database refused it (its error shown).
    std::optional<bool> TemLinhas();

    Escopo escopo_ = Escopo::PropriaFilial;
    int idFilialUsuario_ = 0;
    // Collected at each run.
    bool analitico_ = true;
    int regional_ = 0;
    int filialAdministrativa_ = 0;
    int filial_ = 0;
    int tipo_ = 0;
    int assunto_ = 0;
};
