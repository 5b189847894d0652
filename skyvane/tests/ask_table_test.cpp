// Questions written the way pilots, students and engineers ask them, read by
// the question reader over the model's own pack: each with the capability,
// the inputs and the asked result it must be read as, and the outcome.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "ask_reader.h"
#include "lib.h"

namespace {

qn::Json ask(std::string_view q) { return qn::answer_question(skyvane::model_record(), q); }

void expect_never_solved(const char* q) {
    SCOPED_TRACE(q);
    qn::Json r = ask(q);
    EXPECT_NE(r["outcome"].text(), "SOLVED") << qn::json_write(r);
    EXPECT_EQ(r.find("answer"), nullptr);
}

struct Case {
    const char* question;
    const char* outcome;
    const char* key;     // "" for none
    const char* inputs;  // the reply's inputs, as JSON text
    const char* target;  // "" for none
};

// Units and none, knots, feet, hPa, inHg, °F, lbf, thousands separators (comma
// and thin space), scientific notation, a typo, polite words, and the asked
// result named or left to the capability.
const Case kCases[] = {
        {"A normal shock has a static pressure ratio of 4.5. What is the upstream Mach number?",
         "SOLVED", "skyv_normal_shock_from_pressure_ratio", R"j({"p21":4.5})j", "M1"},
        // An input's words ("reference area") never ask for a result in other units ("weight per drag area").
        {"Ballistic coefficient of a 2,000 kg probe with CD 1.1 and a reference area of 9 m^2?",
         "SOLVED", "skyv_ballistic_coefficient", R"j({"m":"2000 kg","CD":1.1,"A":"9 m^2"})j", "beta"},
        {"Ballistic coefficient in lbf/ft^2 of a 2,000 kg probe with CD 1.1 and a reference area of 9 m^2?",
         "SOLVED", "skyv_ballistic_coefficient", R"j({"m":"2000 kg","CD":1.1,"A":"9 m^2"})j", "beta_psf"},
        // A height below sea level or the ground is a negative altitude, never the same height above.
        {"What is the air density 300 m below sea level?",
         "SOLVED", "skyv_isa_properties", R"j({"h":"-300 m"})j", "rho"},
        {"Temperature of the standard atmosphere at 500 ft below mean sea level",
         "SOLVED", "skyv_isa_properties", R"j({"h":"-500 ft"})j", "T"},
        {"Standard atmosphere pressure at 300 m above sea level",
         "SOLVED", "skyv_isa_properties", R"j({"h":"300 m"})j", "p"},
        // "at 50 km" is where the deceleration is asked, never the atmosphere's scale height
        {"Deceleration in g at 50 km for a 400 kg probe, CD 1.1, area 0.8 m^2, entry speed 7.2 km/s, entry angle 15 deg",
         "SOLVED", "skyv_ballistic_entry_velocity",
         R"j({"m":"400 kg","CD":1.1,"A":"0.8 m^2","VE":"7.2 km/s","gamma_e":"15 deg","h":"50 km"})j", "n"},
        {"What is the density 1000 ft above the sea?", "SOLVED", "skyv_isa_properties", R"j({"h":"1000 ft"})j", "rho"},
        {"Estimated hover power of a 10 m rotor lifting 20 kN at sea-level density 1.225 kg/m^3?",
         "SOLVED", "skyv_actuator_disk_hover", R"j({"T":"20 kN","D":"10 m","rho":"1.225 kg/m^3"})j", "P_ideal"},
        {"What is the wing loading for W = 50 kN and S = 25 m^2?",
         "SOLVED", "skyv_wing_loading", R"j({"W":"50 kN","S":"25 m^2"})j", "wing_loading"},
        {"Wing loading of a 12,000 N aircraft with a 16 m^2 wing",
         "SOLVED", "skyv_wing_loading", R"j({"W":"12000 N","S":"16 m^2"})j", "wing_loading"},
        {"Wing loading of W = 2,400 lbf and S = 174 ft^2",
         "SOLVED", "skyv_wing_loading", R"j({"W":"2400 lbf","S":"174 ft^2"})j", "wing_loading"},
        {"What is the escape speed at 500 km altitude?",
         "SOLVED", "skyv_escape_speed", R"j({"h":"500 km"})j", "v_esc"},
        {"Escape velocity at an altitude of 400 km",
         "SOLVED", "skyv_escape_speed", R"j({"h":"400 km"})j", "v_esc"},
        {"What's the escape velocity from 300 km?",
         "SOLVED", "skyv_escape_speed", R"j({"h":"300 km"})j", "v_esc"},
        // the circular orbit's own speed, which the question names in full, not the
        // escape capability's circular speed "at that altitude"
        {"Circular orbit at h = 400 km: what is the orbital velocity?",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"400 km"})j", "v"},
        {"What is the orbital period of a circular orbit at 35,786 km?",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"35786 km"})j", "T"},
        {"Period of a circular orbit at 400 km altitude?",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"400 km"})j", "T"},
        {"At what altitude is the orbital period 90 min?",
         "SOLVED", "skyv_altitude_for_period", R"j({"T":"90 min"})j", "h"},
        {"Geopotential height for h = 11 km",
         "SOLVED", "skyv_geopotential_altitude", R"j({"h":"11 km"})j", "H"},
        {"Standard atmosphere at 36,000 ft",
         "SOLVED", "skyv_isa_properties", R"j({"h":"36000 ft"})j", "rho"},
        {"What is the pressure at 10 km altitude in the standard atmosphere?",
         "SOLVED", "skyv_isa_properties", R"j({"h":"10 km"})j", "p"},
        {"Temperature at 11,000 m in the ISA?",
         "SOLVED", "skyv_isa_properties", R"j({"h":"11000 m"})j", "T"},
        {"Pressure altitude for p = 700 hPa",
         "SOLVED", "skyv_pressure_altitude", R"j({"p":"700 hPa"})j", "h"},
        {"What is the pressure altitude when the static pressure is 70 kPa?",
         "SOLVED", "skyv_pressure_altitude", R"j({"p":"70 kPa"})j", "h"},
        {"What is the pressure altitude when the altimeter static pressure is 29.92 inHg?",
         "SOLVED", "skyv_pressure_altitude", R"j({"p":"29.92 inHg"})j", "h"},
        {"Density altitude: hp = 5,000 ft, T = 30 °C",
         "SOLVED", "skyv_density_altitude", R"j({"hp":"5000 ft","T":"30 °C"})j", "h_rho"},
        {"Density altitude: hp = 5,000 ft, T = 86 °F",
         "SOLVED", "skyv_density_altitude", R"j({"hp":"5000 ft","T":"86 °F"})j", "h_rho"},
        {"Total temperature at V = 250 m/s and T = 220 K",
         "SOLVED", "skyv_total_temperature", R"j({"V":"250 m/s","T":"220 K"})j", "T0"},
        {"Total temperature at 250 m/s when the outside air is 220 K",
         "SOLVED", "skyv_total_temperature", R"j({"V":"250 m/s","T":"220 K"})j", "T0"},
        {"Stall speed of an aircraft with W = 10 kN, S = 16 m^2, CLmax = 1.6 and h = 0 m",
         "SOLVED", "skyv_stall_speed", R"j({"W":"10 kN","S":"16 m^2","CLmax":1.6,"h":"0 m"})j", "V_stall"},
        {"What's the stall speed at sea level with W = 10 kN, S = 16 m^2 and CLmax = 1.6?",
         "SOLVED", "skyv_stall_speed", R"j({"W":"10 kN","S":"16 m^2","CLmax":1.6,"h":"0 m"})j", "V_stall"},
        {"Please could you tell me the stall speed for W = 10 kN, S = 16 m^2, CLmax = 1.6 at sea level? Thanks!",
         "SOLVED", "skyv_stall_speed", R"j({"W":"10 kN","S":"16 m^2","CLmax":1.6,"h":"0 m"})j", "V_stall"},
        {"Stall speed for W = 2,400 lbf, S = 174 ft^2, CLmax = 1.5 at sea level",
         "SOLVED", "skyv_stall_speed", R"j({"W":"2400 lbf","S":"174 ft^2","CLmax":1.5,"h":"0 m"})j", "V_stall"},
        {"stall sped for W = 10 kN, S = 16 m^2, CLmax = 1.6, h = 0 m",
         "NEEDS_INPUT", "skyv_stall_speed", R"j({"W":"10 kN","S":"16 m^2","CLmax":1.6,"h":"0 m"})j", ""},
        {"Turn radius at 100 m/s with a bank angle of 30 deg",
         "SOLVED", "skyv_level_turn_bank", R"j({"V":"100 m/s","phi":"30 deg"})j", "R"},
        {"What is the turn rate at V = 80 m/s and phi = 45 deg?",
         "SOLVED", "skyv_level_turn_bank", R"j({"V":"80 m/s","phi":"45 deg"})j", "omega"},
        {"Level turn at 60 m/s with a load factor of 2: what is the radius?",
         "SOLVED", "skyv_level_turn_load_factor", R"j({"V":"60 m/s","n":2.0})j", "R"},
        {"Lift coefficient in level flight for W = 50 kN, S = 30 m^2, V = 70 m/s at h = 1000 m",
         "SOLVED", "skyv_level_flight_lift_coefficient", R"j({"W":"50 kN","S":"30 m^2","V":"70 m/s","h":"1000 m"})j", "CL"},
        {"Induced drag for W = 50 kN, S = 30 m^2, V = 70 m/s, h = 0 m, AR = 8, e = 0.8",
         "SOLVED", "skyv_induced_drag", R"j({"W":"50 kN","S":"30 m^2","V":"70 m/s","h":"0 m","AR":8.0,"e":0.8})j", "Di"},
        {"What is the maximum lift-to-drag ratio with CD0 = 0.025, AR = 7, e = 0.8?",
         "SOLVED", "skyv_drag_polar_optimum", R"j({"CD0":0.025,"AR":7.0,"e":0.8})j", "LD_max"},
        {"Glide range from 2000 m with L/D = 15",
         "SOLVED", "skyv_glide_range", R"j({"dh":"2000 m","LD":15.0})j", "range"},
        {"Glide range from 10,000 ft with L/D = 12",
         "SOLVED", "skyv_glide_range", R"j({"dh":"10000 ft","LD":12.0})j", "range"},
        {"Calibrated airspeed for V = 120 m/s at hp = 3000 m",
         "SOLVED", "skyv_calibrated_airspeed", R"j({"V":"120 m/s","hp":"3000 m"})j", "CAS"},
        {"True airspeed: CAS = 140 kt, hp = 9000 ft",
         "SOLVED", "skyv_true_airspeed_from_calibrated", R"j({"CAS":"140 kt","hp":"9000 ft"})j", "TAS"},
        {"True airspeed for 140 kt CAS at 9,000 ft",
         "SOLVED", "skyv_true_airspeed_from_calibrated", R"j({"CAS":"140 kt","hp":"9000 ft"})j", "TAS"},
        {"What is the true airspeed for CAS = 70 m/s at hp = 3000 m?",
         "SOLVED", "skyv_true_airspeed_from_calibrated", R"j({"CAS":"70 m/s","hp":"3000 m"})j", "TAS"},
        {"Mach number at V = 250 m/s and h = 10 km",
         "SOLVED", "skyv_flight_condition", R"j({"V":"250 m/s","h":"10 km"})j", "M"},
        {"Flight condition at V = 200 m/s, h = 8000 m",
         "SOLVED", "skyv_flight_condition", R"j({"V":"200 m/s","h":"8000 m"})j", "M"},
        {"Wind triangle: TAS = 120 kt, course = 90 deg, wind_from = 45 deg, wind_speed = 20 kt",
         "SOLVED", "skyv_wind_triangle", R"j({"TAS":"120 kt","course":"90 deg","wind_from":"45 deg","wind_speed":"20 kt"})j", "GS"},
        {"Takeoff ground roll for W = 50 kN, S = 20 m^2, h = 0 m, T = 15 kN, mu = 0.02, CL = 0.8, CD = 0.05, VLO = 40 m/s",
         "SOLVED", "skyv_takeoff_ground_roll", R"j({"W":"50 kN","S":"20 m^2","h":"0 m","T":"15 kN","mu":0.02,"CL":0.8,"CD":0.05,"VLO":"40 m/s"})j", "s"},
        {"Time to climb from h1 = 0 m to h2 = 3000 m with RC0 = 10 m/s and Hc = 6000 m",
         "SOLVED", "skyv_time_to_climb", R"j({"RC0":"10 m/s","Hc":"6000 m","h1":"0 m","h2":"3000 m"})j", "t"},
        {"Breguet range for V = 230 m/s, c = 0.6 lb/(lbf*h), L/D = 16, W0 = 600 kN, W1 = 450 kN",
         "SOLVED", "skyv_breguet_range_jet", R"j({"V":"230 m/s","c":"0.6 lb/(lbf*h)","LD":16.0,"W0":"600 kN","W1":"450 kN"})j", "R"},
        {"Ideal hover power for T = 5 kN, D = 8 m and rho = 1.225 kg/m^3",
         "SOLVED", "skyv_actuator_disk_hover", R"j({"T":"5 kN","D":"8 m","rho":"1.225 kg/m^3"})j", "P_ideal"},
        {"How much propellant is needed for dv = 4 km/s with Isp = 320 s and mf = 2000 kg?",
         "SOLVED", "skyv_propellant_for_delta_v", R"j({"dv":"4 km/s","Isp":"320 s","mf":"2000 kg"})j", "mp"},
        {"What is the delta-v of a rocket with Isp = 300 s, m0 = 10,000 kg and mf = 4,000 kg?",
         "SOLVED", "skyv_rocket_delta_v", R"j({"Isp":"300 s","m0":"10000 kg","mf":"4000 kg"})j", "dv"},
        {"Tsiolkovsky: Isp = 311 s, m0 = 1.2e5 kg, mf = 3.5e4 kg",
         "SOLVED", "skyv_rocket_delta_v", R"j({"Isp":"311 s","m0":"1.2e5 kg","mf":"3.5e4 kg"})j", "dv"},
        {"What thrust does a rocket give with mdot = 250 kg/s and ve = 3,000 m/s?",
         "SOLVED", "skyv_rocket_thrust", R"j({"mdot":"250 kg/s","ve":"3000 m/s"})j", "F"},
        {"Ideal exhaust velocity for Tc = 3500 K, Mw = 22 g/mol, gamma = 1.2, pc = 7 MPa, pe = 0.1 MPa",
         "SOLVED", "skyv_ideal_exhaust_velocity", R"j({"Tc":"3500 K","Mw":"22 g/mol","gamma":1.2,"pc":"7 MPa","pe":"0.1 MPa"})j", "ve"},
        {"What is the burnout height of a vertical rocket with Isp = 250 s, m0 = 1000 kg, mf = 400 kg and tb = 60 s?",
         "SOLVED", "skyv_vertical_rocket_trajectory", R"j({"Isp":"250 s","m0":"1000 kg","mf":"400 kg","tb":"60 s"})j", "h_b"},
        {"Ballistic coefficient of a 500 kg capsule with CD = 1.2 and A = 3 m^2",
         "SOLVED", "skyv_ballistic_coefficient", R"j({"m":"500 kg","CD":1.2,"A":"3 m^2"})j", "beta"},
        {"thrust coefficient for gamma = 1.2, eps = 40, pc = 7 MPa and pa = 0 Pa",
         "SOLVED", "skyv_thrust_coefficient", R"j({"gamma":1.2,"eps":40.0,"pc":"7 MPa","pa":"0 Pa"})j", "CF"},
        // an orbital speed at an altitude is the circular orbit's ("orbital" of an orbit)
        {"Orbital speed at 20,200 km",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"20200 km"})j", "v"},
        {"Sun-synchronous inclination for a 700 km orbit",
         "SOLVED", "skyv_sun_synchronous_inclination", R"j({"h":"700 km"})j", "i_deg"},
        {"Satellite coverage at an altitude of 800 km",
         "SOLVED", "skyv_satellite_coverage", R"j({"h":"800 km"})j", "coverage"},
        {"Nodal regression for hp = 500 km, i = 51.6 deg",
         "SOLVED", "skyv_j2_nodal_regression", R"j({"hp":"500 km","i":"51.6 deg"})j", "raan_rate_deg_day"},
        {"Hohmann vs bi-elliptic: h1 = 500 km, h2 = 100,000 km, hb = 200,000 km",
         "SOLVED", "skyv_bielliptic_transfer", R"j({"h1":"500 km","h2":"100000 km","hb":"200000 km"})j", "dv_hohmann"},
        {"Prandtl-Meyer angle for M = 2.4",
         "SOLVED", "skyv_prandtl_meyer", R"j({"M":2.4})j", "nu_deg"},
        {"Normal shock at M1 = 2.5: what is the pressure ratio?",
         "NEEDS_INPUT", "skyv_normal_shock", R"j({"M1":2.5})j", ""},
        {"Downstream Mach number behind a normal shock with an upstream Mach number of 3",
         "SOLVED", "skyv_normal_shock", R"j({"M1":3.0})j", "M2"},
        {"What is the maximum deflection angle for M1 = 3?",
         "SOLVED", "skyv_max_deflection_angle", R"j({"M1":3.0})j", "theta_max_deg"},
        {"Max deflection angle for M1 = 2",
         "SOLVED", "skyv_max_deflection_angle", R"j({"M1":2.0})j", "theta_max_deg"},
        {"Oblique shock with M1 = 3 and a deflection of 15 deg: what is the wave angle?",
         "SOLVED", "skyv_oblique_shock", R"j({"M1":3.0,"theta":"15 deg"})j", "beta_deg"},
        {"Mach number from a pitot pressure of 150 kPa and a static pressure of 100 kPa",
         "SOLVED", "skyv_mach_from_pitot", R"j({"p":"100 kPa","pt":"150 kPa"})j", "M"},
        {"Choked mass flow for p0 = 500 kPa, T0 = 300 K and A = 10 cm^2",
         "SOLVED", "skyv_choked_mass_flow", R"j({"p0":"500 kPa","T0":"300 K","A":"10 cm^2"})j", "mdot"},
        {"Fanno flow at M = 0.5",
         "SOLVED", "skyv_fanno_flow", R"j({"M":0.5})j", "fLD"},
        {"Rayleigh flow at M = 0.8",
         "SOLVED", "skyv_rayleigh_flow", R"j({"M":0.8})j", "T0_T0star"},
        {"Isentropic flow at M = 2: what is the pressure ratio p0/p?",
         "SOLVED", "skyv_isentropic_flow", R"j({"M":2.0})j", "p0_p"},
        {"Characteristic velocity c* for Tc = 3400 K, Mw = 21 g/mol and gamma = 1.22",
         "SOLVED", "skyv_characteristic_velocity", R"j({"Tc":"3400 K","Mw":"21 g/mol","gamma":1.22})j", "c_star"},
        {"Standard atmosphere at 11\u2009000 m",
         "SOLVED", "skyv_isa_properties", R"j({"h":"11000 m"})j", "rho"},
        {"What is the air pressure in the standard atmosphere at sea level?",
         "SOLVED", "skyv_isa_properties", R"j({"h":"0 m"})j", "p"},
        {"Stall speed in knots for W = 10 kN, S = 16 m^2, CLmax = 1.6 at sea level",
         "SOLVED", "skyv_stall_speed", R"j({"W":"10 kN","S":"16 m^2","CLmax":1.6,"h":"0 m"})j", "V_stall_kt"},
        {"What is the glide range of a glider from 1 500 m with L/D = 30?",
         "SOLVED", "skyv_glide_range", R"j({"dh":"1500 m","LD":30.0})j", "range"},
        // the speed of sound is no orbit's speed, so the atmosphere need not be named
        {"What is the speed of sound at 30,000 ft in the ISA?",
         "SOLVED", "skyv_isa_properties", R"j({"h":"30000 ft"})j", "a"},
        {"What's the speed of sound at 11 km?", "SOLVED", "skyv_isa_properties", R"j({"h":"11 km"})j", "a"},
        // a reading that does not give the asked period is no rival of one that does
        {"Orbital period at 35,786 km altitude", "SOLVED", "skyv_circular_orbit", R"j({"h":"35786 km"})j", "T"},
        // the word before the asked CL tells the flight, not another result
        {"An airliner at FL350, TAS 470 kt, weight 650 kN, wing area 122.6 m2: what's its cruise CL?",
         "SOLVED", "skyv_level_flight_lift_coefficient",
         R"j({"W":"650 kN","S":"122.6 m2","V":"470 kt","h":"35000 ft"})j", "CL"},
        {"wing loading in psf for a 3,400 lb airplane with 180 square feet of wing?",
         "SOLVED", "skyv_wing_loading", R"j({"W":"3400 lb","S":"180 square feet"})j", "wing_loading_psf"},
        // the default of an optional input, or a word the capability's other parts
        // share, may be written without a value for it
        {"What true airspeed? Calibrated airspeed 300 km/h, pressure altitude 4000 m, standard day.",
         "SOLVED", "skyv_true_airspeed_from_calibrated", R"j({"CAS":"300 km/h","hp":"4000 m"})j", "TAS"},
        {"V = 150 kt, h = 3000 m (ISA), chord 1.5 m. Reynolds number?",
         "SOLVED", "skyv_flight_condition", R"j({"V":"150 kt","h":"3000 m","L":"1.5 m"})j", "Re"},
        {"What is the escape velocity from the Earth's surface?", "SOLVED", "skyv_escape_speed", R"j({"h":"0 m"})j",
         "v_esc"},
        // a reading that cannot place the period is no rival of the one that asks for it
        {"At what altitude does a satellite have to orbit to go around the Earth once every 100 minutes in a circular orbit?",
         "SOLVED", "skyv_altitude_for_period", R"j({"T":"100 minutes"})j", "h"},
        // of two complete readings, the one whose result the asked words name in full
        {"What is the maximum climb angle of a jet weighing 150 kN with 40 m^2 of wing at 1000 m, thrust 45 kN, CD0 0.022, AR 7.5, e 0.82?",
         "SOLVED", "skyv_max_climb_angle_jet",
         R"j({"W":"150 kN","S":"40 m^2","h":"1000 m","T":"45 kN","CD0":0.022,"AR":7.5,"e":0.82})j", "gamma_max_deg"},
        // what is lost of a quantity is the loss the capability gives
        {"How much velocity does a rocket lose to gravity in a 120 s vertical burn with Isp 280 s, initial mass 30 t and final mass 12 t?",
         "SOLVED", "skyv_delta_v_gravity_loss", R"j({"Isp":"280 s","m0":"30 t","mf":"12 t","tb":"120 s"})j",
         "loss"},
        // a one-letter symbol given a value, or a unit's letters, ask for no result in other units
        {"prop endurance at constant altitude: eta 0.8, c 260 g/(kW*h), CL 0.7, CD 0.045, S 25 m^2, h 2 km, W0 40 kN, W1 35 kN",
         "SOLVED", "skyv_prop_endurance_constant_altitude",
         R"j({"eta":0.8,"c":"260 g/(kW*h)","CL":0.7,"CD":0.045,"S":"25 m^2","h":"2 km","W0":"40 kN","W1":"35 kN"})j", "E"},
        {"total dv for Isp = [280, 340] s, m0 = [90000, 20000] kg, mf = [30000, 6000] kg",
         "SOLVED", "skyv_multistage_delta_v", R"j({"Isp":[280,340],"m0":[90000,20000],"mf":[30000,6000]})j", "dv"},
        // "degrees Celsius", a Greek letter for a symbol that shortens its name, a
        // piece of the result's own symbol ("RAAN")
        {"Density altitude for a pressure altitude of 1200 m and 32 degrees Celsius?",
         "SOLVED", "skyv_density_altitude", R"j({"hp":"1200 m","T":"32 °C"})j", "h_rho"},
        {"Thrust coefficient for γ = 1.25, ε = 20, pc = 5 MPa, pa = 50 kPa",
         "SOLVED", "skyv_thrust_coefficient", R"j({"gamma":1.25,"eps":20.0,"pc":"5 MPa","pa":"50 kPa"})j", "CF"},
        {"RAAN drift rate from J2 for a 600 km circular orbit inclined at 45 deg",
         "SOLVED", "skyv_j2_nodal_regression", R"j({"hp":"600 km","i":"45 deg"})j", "raan_rate_deg_day"},
        // words before the first value that are a given input's ask for nothing; the
        // phrase after the values does
        {"field pressure altitude 900 m, temperature 28 C, density altitude?",
         "SOLVED", "skyv_density_altitude", R"j({"hp":"900 m","T":"28 C"})j", "h_rho"},
        // zero needs no unit, except for a temperature
        {"What is the takeoff distance for W = 60 kN, S = 25 m^2, h = 0, T = 20 kN, mu = 0.02, CL = 0.6, CD = 0.05, VLO = 65 m/s?",
         "SOLVED", "skyv_takeoff_ground_roll",
         R"j({"W":"60 kN","S":"25 m^2","h":"0 m","T":"20 kN","mu":0.02,"CL":0.6,"CD":0.05,"VLO":"65 m/s"})j", "s"},
        {"For Cp0 = -1.2 with the Kármán–Tsien correction, what is the critical Mach number?",
         "SOLVED", "skyv_critical_mach", R"j({"Cp0":-1.2,"rule":"karman-tsien"})j", "M_cr"},
        {"Fanno flow: what is fL*/D at M = 0.5?",
         "SOLVED", "skyv_fanno_flow", R"j({"M":0.5})j", "fLD"},
        {"Isentropic flow at M = 2: what is p0/p?",
         "SOLVED", "skyv_isentropic_flow", R"j({"M":2.0})j", "p0_p"},
        {"Exhaust velocity for Tc = 3500 K, Mw = 22 g/mol, gamma = 1.2, pc = 7 MPa, pe = 0.1 MPa",
         "SOLVED", "skyv_ideal_exhaust_velocity", R"j({"Tc":"3500 K","Mw":"22 g/mol","gamma":1.2,"pc":"7 MPa","pe":"0.1 MPa"})j", "ve"},
        {"What is the max rate of climb for W = 50 kN, S = 30 m^2, h = 0 m, T = 12 kN, CD0 = 0.02, AR = 8, e = 0.8?",
         "SOLVED", "skyv_max_rate_of_climb_jet", R"j({"W":"50 kN","S":"30 m^2","h":"0 m","T":"12 kN","CD0":0.02,"AR":8.0,"e":0.8})j", "RC_max"},
        {"What is the air density at 5,000 ft?",
         "AMBIGUOUS", "skyv_density_altitude", R"j({"hp":"5000 ft"})j", "rho"},
        {"How far can a glider with a glide ratio of 20 go from 1,500 m?",
         "SOLVED", "skyv_glide_range", R"j({"dh":"1500 m","LD":20.0})j", "range"},
        // A value whose words name something else is not placed by its unit alone.
        {"Takeoff ground roll for W = 50 kN, S = 20 m^2, a runway of 1,500 m, T = 15 kN, mu = 0.02, CL = 0.8, CD = 0.05, VLO = 40 m/s",
         "NEEDS_INPUT", "skyv_takeoff_ground_roll", R"j({"W":"50 kN","S":"20 m^2","T":"15 kN","mu":0.02,"CL":0.8,"CD":0.05,"VLO":"40 m/s"})j", "s"},
        {"Stall speed for W = 10 kN, S = 16 m^2, CLmax = 1.6 with a wingspan of 11 m",
         "NEEDS_INPUT", "skyv_stall_speed", R"j({"W":"10 kN","S":"16 m^2","CLmax":1.6})j", "V_stall"},
        // "how much fuel": its weight or its mass as the question writes the weights, or asks the unit
        {"How much fuel does a jet need for a range of 2,000 nmi at V = 450 kt with c = 0.6 lb/(lbf*h), L/D = 16 and W0 = 600 kN?",
         "SOLVED", "skyv_jet_fuel_for_range", R"j({"R":"2000 nmi","V":"450 kt","c":"0.6 lb/(lbf*h)","LD":16.0,"W0":"600 kN"})j", "Wf"},
        {"How much fuel does a jet need for a range of 2,000 nmi at V = 450 kt with c = 0.6 lb/(lbf*h), L/D = 16 and W0 = 60000 kg?",
         "SOLVED", "skyv_jet_fuel_for_range", R"j({"R":"2000 nmi","V":"450 kt","c":"0.6 lb/(lbf*h)","LD":16.0,"W0":"60000 kg"})j", "mf"},
        {"How much fuel does a jet need for a range of 2,000 nmi at V = 450 kt with c = 0.6 lb/(lbf*h), L/D = 16 and W0 = 600 kN, in kg?",
         "SOLVED", "skyv_jet_fuel_for_range", R"j({"R":"2000 nmi","V":"450 kt","c":"0.6 lb/(lbf*h)","LD":16.0,"W0":"600 kN"})j", "mf"},
        {"Mach number from a pitot pressure of 20 psi and a static pressure of 14.7 psi",
         "SOLVED", "skyv_mach_from_pitot", R"j({"p":"14.7 psi","pt":"20 psi"})j", "M"},
        // A symbol and its value without "=", Greek letters, abbreviations.
        {"Glide range from 2000 m with L/D 15",
         "SOLVED", "skyv_glide_range", R"j({"dh":"2000 m","LD":15.0})j", "range"},
        {"Characteristic velocity for Tc = 3400 K, Mw = 21 g/mol and γ = 1.22",
         "SOLVED", "skyv_characteristic_velocity", R"j({"Tc":"3400 K","Mw":"21 g/mol","gamma":1.22})j", "c_star"},
        {"What is the calibrated airspeed for TAS = 150 m/s at 3000 m?",
         "SOLVED", "skyv_calibrated_airspeed", R"j({"V":"150 m/s","hp":"3000 m"})j", "CAS"},
        // Units as people type them, a flight level, a blank between thousands.
        {"What is the true airspeed for a CAS of 180 knots at FL250?",
         "SOLVED", "skyv_true_airspeed_from_calibrated", R"j({"CAS":"180 knots","hp":"25000 ft"})j", "TAS"},
        {"What is the pressure at 10 000 ft in the standard atmosphere?",
         "SOLVED", "skyv_isa_properties", R"j({"h":"10000 ft"})j", "p"},
        {"Stall speed for a 1200 kg airplane with a wing area of 16 m2 and CLmax 1.6 at sea level",
         "SOLVED", "skyv_stall_speed", R"j({"W":"1200 kg","S":"16 m2","CLmax":1.6,"h":"0 m"})j", "V_stall"},
        // Question forms and ordinary words; the capability whose words fit.
        {"How far can a glider glide from 3000 ft with a glide ratio of 25?",
         "SOLVED", "skyv_glide_range", R"j({"dh":"3000 ft","LD":25.0})j", "range"},
        {"How fast does a satellite go in a circular orbit 400 km up?",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"400 km"})j", "v"},
        {"What is the delta-v from the Tsiolkovsky equation with Isp 300 s, initial mass 10000 kg and final mass 4000 kg?",
         "SOLVED", "skyv_rocket_delta_v", R"j({"Isp":"300 s","m0":"10000 kg","mf":"4000 kg"})j", "dv"},
        // "behind" is downstream; the asked result by its own name or unit.
        {"What is the Mach number behind a normal shock if the upstream Mach is 2.5?",
         "SOLVED", "skyv_normal_shock", R"j({"M1":2.5})j", "M2"},
        {"What is the stagnation pressure ratio across a normal shock if the Mach is 2?",
         "SOLVED", "skyv_normal_shock", R"j({"M1":2.0})j", "p02_p01"},
        {"What is the geopotential height corresponding to a geometric altitude of 50 km?",
         "SOLVED", "skyv_geopotential_altitude", R"j({"h":"50 km"})j", "H"},
        // "in vacuum", the ends of a path, an altitude asked as a height.
        {"Thrust coefficient in vacuum for gamma = 1.2, eps = 40 and pc = 7 MPa",
         "SOLVED", "skyv_thrust_coefficient", R"j({"gamma":1.2,"eps":40.0,"pc":"7 MPa","pa":"0 Pa"})j", "CF"},
        {"How long does it take to climb from 2000 ft to 8000 ft with a sea-level rate of climb of 1500 ft/min and an absolute ceiling of 20000 ft?",
         "SOLVED", "skyv_time_to_climb", R"j({"RC0":"1500 ft/min","Hc":"20000 ft","h1":"2000 ft","h2":"8000 ft"})j", "t"},
        {"What is the burnout altitude of a vertical rocket with Isp = 250 s, m0 = 1000 kg, mf = 400 kg and tb = 60 s?",
         "SOLVED", "skyv_vertical_rocket_trajectory", R"j({"Isp":"250 s","m0":"1000 kg","mf":"400 kg","tb":"60 s"})j", "h_b"},
        {"TAS 250 m/s, pressure altitude 10 000 m, OAT -40 °C. What's the CAS in knots?",
         "SOLVED", "skyv_calibrated_airspeed", R"j({"V":"250 m/s","hp":"10000 m","T":"-40 °C"})j", "CAS_kt"},        // Time units in words ("100 minutes", "1.5 hours"), rates in words ("0.6 per
        // hour", "4.8 per rad"), units in parentheses, the ends of a W0/W1 path, a word that
        // names no quantity beside the only input of its kind, a result symbol after plain
        // words, another body whose gravity is stated, and rivals told apart by evidence.
        {"Which altitude gives a circular orbit with a period of 100 minutes?",
         "SOLVED", "skyv_altitude_for_period", R"j({"T":"100 minutes"})j", "h"},
        {"At what height above the Earth is the circular-orbit period 1.5 hours?",
         "SOLVED", "skyv_altitude_for_period", R"j({"T":"1.5 hours"})j", "h"},
        {"Endurance of a jet with L/D 16, TSFC 0.6 per hour, weight from 400 kN to 320 kN?",
         "SOLVED", "skyv_breguet_endurance_jet", R"j({"c":"0.6 1/hour","LD":16.0,"W0":"400 kN","W1":"320 kN"})j", "E"},
        {"Jet Breguet range with V 220 m/s, c 1.7e-5 kg/(N s), L/D 14, W0 600 kN, W1 480 kN?",
         "SOLVED", "skyv_breguet_range_jet", R"j({"V":"220 m/s","c":"1.7e-5 kg/(N*s)","LD":14.0,"W0":"600 kN","W1":"480 kN"})j", "R"},
        {"Engine out at 6,000 ft AGL with a glide ratio of 12 and 65 knots: how far can I glide?",
         "SOLVED", "skyv_glide_range", R"j({"dh":"6000 ft","LD":12.0,"V":"65 knots"})j", "range"},
        {"Twin-engine prop plane: weight 20,000 N, wing area 20 m², sea level, 200 kW engine power, propeller efficiency 0.85, CD0 0.025, AR 8, e 0.8. Maximum rate of climb?",
         "SOLVED", "skyv_max_rate_of_climb_prop", R"j({"W":"20000 N","S":"20 m²","h":"0 m","P":"200 kW","eta":0.85,"CD0":0.025,"AR":8.0,"e":0.8})j", "RC_max"},
        {"How long can a jet stay aloft with L/D 15 and TSFC 0.7 per hour going from 500 kN down to 420 kN?",
         "SOLVED", "skyv_breguet_endurance_jet", R"j({"c":"0.7 1/hour","LD":15.0,"W0":"500 kN","W1":"420 kN"})j", "E"},
        {"Breguet range in km for a jet at 240 m/s, c 1.5e-5 kg/(N s), L/D 16, W0 650 kN, W1 520 kN?",
         "SOLVED", "skyv_breguet_range_jet", R"j({"V":"240 m/s","c":"1.5e-5 kg/(N*s)","LD":16.0,"W0":"650 kN","W1":"520 kN"})j", "R_km"},
        {"Upstream Mach 3 and a shock angle of 30 degrees: what is the pressure ratio?",
         "SOLVED", "skyv_oblique_shock_from_wave_angle", R"j({"M1":3.0,"beta":"30 degrees"})j", "p2_p1"},
        {"Isp 280 s, lift-off mass 2,000 kg, burnout mass 700 kg, burn time 80 s straight up: burnout velocity including gravity loss?",
         "SOLVED", "skyv_delta_v_gravity_loss", R"j({"Isp":"280 s","m0":"2000 kg","mf":"700 kg","tb":"80 s"})j", "v_b"},
        {"Vacuum CF for gamma = 1.2, area ratio 40, pc 5 MPa?",
         "SOLVED", "skyv_thrust_coefficient", R"j({"gamma":1.2,"eps":40.0,"pc":"5 MPa","pa":"0 Pa"})j", "CF_vac"},
        {"Neutral point with h_ac 0.24, wing lift slope 4.8 per rad, tail lift slope 4.0 per rad, tail area ratio 0.22, lt_c 3.1, downwash gradient 0.35, h_cg 0.3?",
         "SOLVED", "skyv_neutral_point", R"j({"h_ac":0.24,"a_w":4.8,"a_t":4.0,"St_S":0.22,"lt_c":3.1,"deps":0.35,"h_cg":0.3})j", "h_n"},
        {"What's the period of a circular orbit at 800 km, in minutes?",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"800 km"})j", "T_min"},
        {"Jet endurance in hours with L/D 17, TSFC 0.55 per hour and weight going from 700 kN to 560 kN?",
         "SOLVED", "skyv_breguet_endurance_jet", R"j({"c":"0.55 1/hour","LD":17.0,"W0":"700 kN","W1":"560 kN"})j", "E_h"},
        {"Stall speed at 5,000 ft for a 9,000 N airplane with a 15 m2 wing and CLmax 1.5?",
         "SOLVED", "skyv_stall_speed", R"j({"W":"9000 N","S":"15 m2","CLmax":1.5,"h":"5000 ft"})j", "V_stall"},
        {"Total air temperature at 300 kt TAS with an outside air temperature of -20 °C?",
         "SOLVED", "skyv_total_temperature", R"j({"V":"300 kt","T":"-20 °C"})j", "T0"},
        {"M1 = 2.5 and a wave angle of 40°: density ratio across the oblique shock?",
         "SOLVED", "skyv_oblique_shock_from_wave_angle", R"j({"M1":2.5,"beta":"40 °"})j", "rho2_rho1"},
        {"A drone on Mars (g = 3.71 m/s²) flies at 20 m/s in a 30 degree bank. Turn radius?",
         "SOLVED", "skyv_level_turn_bank", R"j({"V":"20 m/s","phi":"30 degree","g":"3.71 m/s²"})j", "R"},
        {"What altitude gives a circular orbit period of 2 hours?",
         "SOLVED", "skyv_altitude_for_period", R"j({"T":"2 hours"})j", "h"},
        // a one-letter result symbol with its star
        {"c* of a propellant burning at 3,300 K with molar mass 23 g/mol and gamma 1.22?",
         "SOLVED", "skyv_characteristic_velocity", R"j({"Tc":"3300 K","Mw":"23 g/mol","gamma":1.22})j", "c_star"},
        // "per" inside the asked quantity; a one-letter factor written apart from the symbol
        {"How many revolutions per day does a spacecraft in a 700 km circular orbit complete?",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"700 km"})j", "revs_per_day"},
        {"Fanno duct, M 0.6 at the inlet: what is f L*/D?",
         "SOLVED", "skyv_fanno_flow", R"j({"M":0.6})j", "fLD"},
        // "down to" ends a path that its first value starts
        {"Jet endurance with L/D 14 and TSFC 0.8 per hour, weight 300 kN down to 250 kN?",
         "SOLVED", "skyv_breguet_endurance_jet", R"j({"c":"0.8 1/hour","LD":14.0,"W0":"300 kN","W1":"250 kN"})j", "E"},
        // a count written as a word
        {"What payload fraction do three identical stages give with Isp 320 s, eps 0.1 and a delta-v of 9,000 m/s?",
         "SOLVED", "skyv_identical_stages_payload", R"j({"n":3,"dv":"9000 m/s","Isp":"320 s","eps":0.1})j", "payload_fraction"},
        // a load factor in g; "from" and "to" for a chamber and an exit
        {"Turn radius of a 4 g level turn at 300 kt?",
         "SOLVED", "skyv_level_turn_load_factor", R"j({"V":"300 kt","n":4.0})j", "R"},
        {"Ideal exhaust velocity for a nozzle expanding from 70 bar to 0.8 bar, chamber temperature 3,200 K, molar mass 22 g/mol, gamma 1.2?",
         "SOLVED", "skyv_ideal_exhaust_velocity", R"j({"Tc":"3200 K","Mw":"22 g/mol","gamma":1.2,"pc":"70 bar","pe":"0.8 bar"})j", "ve"},
};

TEST(ModelAskTable, QuestionsAsPeopleWriteThem) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.question);
        qn::Json r = ask(c.question);
        EXPECT_EQ(r["outcome"].text(), c.outcome) << qn::json_write(r);
        EXPECT_EQ(r["capability"].is_null() ? std::string() : r["capability"].text(), c.key);
        EXPECT_EQ(qn::json_write(r["inputs"]), c.inputs);
        EXPECT_EQ(r["target"].is_null() ? std::string() : r["target"].text(), c.target);
        if (std::string_view(c.outcome) == "SOLVED") {
            EXPECT_EQ(r["answer"]["outcome"].text(), "SOLVED");
        } else {
            EXPECT_EQ(r.find("answer"), nullptr);
        }
    }
}

// The asked result as people name it: by its symbol (one capital letter as
// written, a Greek letter, the stem before '_', a ratio written joined), by
// words that are not its meaning's own (a generic last word, the kind of the
// result, a word in parentheses, a Greek name the symbol shortens), by a
// question form, or after the values; and the capability whose result the
// asked words name.
const Case kAskedResultCases[] = {
        // symbols in the asked position, never one given a value
        {"Normal shock at M1 = 3: what's T2/T1?",
         "SOLVED", "skyv_normal_shock", R"j({"M1":3.0})j", "T2_T1"},
        {"Upstream Mach 2.4 through a normal shock, p02/p01?",
         "SOLVED", "skyv_normal_shock", R"j({"M1":2.4})j", "p02_p01"},
        {"What is T0/T0* in Rayleigh flow at Mach 0.5?",
         "SOLVED", "skyv_rayleigh_flow", R"j({"M":0.5})j", "T0_T0star"},
        {"Isentropic flow at Mach 2.2, what is A/A*?",
         "SOLVED", "skyv_isentropic_flow", R"j({"M":2.2})j", "A_Astar"},
        {"What's the pitot total pressure pt at 200 m/s true airspeed and 3,000 m pressure altitude?",
         "SOLVED", "skyv_calibrated_airspeed", R"j({"V":"200 m/s","hp":"3000 m"})j", "pt"},
        {"What is θ for an oblique shock with M1 = 2.5 and a wave angle of 35 degrees?",
         "SOLVED", "skyv_oblique_shock_from_wave_angle", R"j({"M1":2.5,"beta":"35 degrees"})j", "theta_deg"},
        {"Circular orbit at 600 km: what is T?",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"600 km"})j", "T"},
        {"Jet endurance E for TSFC 0.5 per hour, L/D 16, W0 = 600 kN and W1 = 480 kN?",
         "SOLVED", "skyv_breguet_endurance_jet", R"j({"c":"0.5 1/hour","LD":16.0,"W0":"600 kN","W1":"480 kN"})j", "E"},
        {"CL for best range with CD0 0.022, aspect ratio 8 and e 0.8?",
         "SOLVED", "skyv_drag_polar_optimum", R"j({"CD0":0.022,"AR":8.0,"e":0.8})j", "CL_mr"},
        // words and synonyms
        {"What is the Prandtl-Meyer function for Mach 1.8?",
         "SOLVED", "skyv_prandtl_meyer", R"j({"M":1.8})j", "nu_deg"},
        {"What Mach number corresponds to a calibrated airspeed of 250 knots at a pressure altitude of 20,000 feet?",
         "SOLVED", "skyv_true_airspeed_from_calibrated", R"j({"CAS":"250 knots","hp":"20000 feet"})j", "M"},
        {"Minimum drag force for a 60 kN airplane, S 30 m2, sea level, CD0 0.025, AR 7, e 0.8",
         "SOLVED", "skyv_min_drag_power_speeds", R"j({"W":"60 kN","S":"30 m2","h":"0 m","CD0":0.025,"AR":7.0,"e":0.8})j", "D_min"},
        {"In metres, what is the theoretical (absolute) ceiling of a jet with W = 100 kN, S = 40 m^2, 30 kN sea-level thrust, CD0 0.02, aspect ratio 8 and Oswald efficiency 0.8?",
         "SOLVED", "skyv_absolute_ceiling_jet", R"j({"W":"100 kN","S":"40 m^2","T0":"30 kN","CD0":0.02,"AR":8.0,"e":0.8})j", "h_abs"},
        {"Three identical stages, each Isp 300 s and eps 0.1, need 9 km/s -> payload ratio lambda of each stage?",
         "SOLVED", "skyv_identical_stages_payload", R"j({"n":3,"dv":"9 km/s","Isp":"300 s","eps":0.1})j", "lam"},
        {"Bi-elliptic transfer, h1=300 km h2=35786 km hb=100000 km total delta-v",
         "SOLVED", "skyv_bielliptic_transfer", R"j({"h1":"300 km","h2":"35786 km","hb":"100000 km"})j", "dv"},
        // a word that names the same symbol in another capability ("expansion ratio" of eps)
        {"What is the optimum expansion ratio for gamma 1.25, pc 5 MPa and pa 50 kPa?",
         "SOLVED", "skyv_optimum_area_ratio", R"j({"gamma":1.25,"pc":"5 MPa","pa":"50 kPa"})j", "eps"},
        // the result after the values when the words before them name the capability;
        // a quantity word weighs more than a case word ("static temperature ratio");
        // never a value's own word ("800 km altitude")
        {"Normal shock, M1 = 2, gamma 1.4, static temperature ratio across it",
         "SOLVED", "skyv_normal_shock", R"j({"M1":2.0,"gamma":1.4})j", "T2_T1"},
        {"Oblique shock with M1 = 2.5 and a 12 degree wedge, density ratio",
         "SOLVED", "skyv_oblique_shock", R"j({"M1":2.5,"theta":"12 degree"})j", "rho2_rho1"},
        {"Escape velocity at 800 km altitude",
         "SOLVED", "skyv_escape_speed", R"j({"h":"800 km"})j", "v_esc"},
        // abbreviations: a word cut short with a full stop, the initials of the capability's name
        {"Sun-synchronous incl. for a 650 km orbit?",
         "SOLVED", "skyv_sun_synchronous_inclination", R"j({"h":"650 km"})j", "i_deg"},
        {"SSO inclination at 750 km altitude?",
         "SOLVED", "skyv_sun_synchronous_inclination", R"j({"h":"750 km"})j", "i_deg"},
        // question forms: "how long is the X" is a length, "how long does it take" a
        // time; the output with more of the asked words; a result after an arrow or
        // a dash; a negation that states the capability's own assumption; a number
        // of the result's own name
        {"How long is the landing roll for a 20,000 N airplane with a 16 m^2 wing touching down at 30 m/s at sea level, braking coefficient 0.4, CL 0.3, CD 0.08?",
         "SOLVED", "skyv_landing_ground_roll", R"j({"W":"20000 N","S":"16 m^2","h":"0 m","VTD":"30 m/s","mu":0.4,"CL":0.3,"CD":0.08})j", "s"},
        {"How long does the landing roll take for a 20,000 N airplane with a 16 m^2 wing touching down at 30 m/s at sea level, braking coefficient 0.4, CL 0.3, CD 0.08?",
         "SOLVED", "skyv_landing_ground_roll", R"j({"W":"20000 N","S":"16 m^2","h":"0 m","VTD":"30 m/s","mu":0.4,"CL":0.3,"CD":0.08})j", "t"},
        {"How long a runway does an airplane weighing 12 kN with a 14 m^2 wing need at sea level, with 4 kN of thrust, rolling friction 0.03, CL 0.4, CD 0.05 and a lift-off speed of 32 m/s?",
         "SOLVED", "skyv_takeoff_ground_roll", R"j({"W":"12 kN","S":"14 m^2","h":"0 m","T":"4 kN","mu":0.03,"CL":0.4,"CD":0.05,"VLO":"32 m/s"})j", "s"},
        {"How long is the orbital period of a satellite in a circular orbit at 700 km?",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"700 km"})j", "T"},
        {"What fuel weight does a jet need for 4,000 km at 240 m/s with TSFC 1.7e-5 kg/(N*s), L/D 17 and an initial weight of 500 kN?",
         "SOLVED", "skyv_jet_fuel_for_range", R"j({"R":"4000 km","V":"240 m/s","c":"1.7e-5 kg/(N*s)","LD":17.0,"W0":"500 kN"})j", "Wf"},
        {"Rocket with mdot 50 kg/s and effective exhaust velocity 3,100 m/s -> specific impulse?",
         "SOLVED", "skyv_rocket_thrust", R"j({"mdot":"50 kg/s","ve":"3100 m/s"})j", "Isp"},
        {"Jet with L/D 15, TSFC 0.6 per hour, weights 500 kN to 400 kN — endurance in hours?",
         "SOLVED", "skyv_breguet_endurance_jet", R"j({"c":"0.6 1/hour","LD":15.0,"W0":"500 kN","W1":"400 kN"})j", "E_h"},
        {"Vertical rocket with Isp 250 s, m0 = 800 kg, mf = 300 kg and a 40 s burn: what apogee does it reach neglecting drag?",
         "SOLVED", "skyv_vertical_rocket_trajectory", R"j({"Isp":"250 s","m0":"800 kg","mf":"300 kg","tb":"40 s"})j", "h_max"},
        {"How long does a full 360° turn take at 120 kt with 30 degrees of bank?",
         "SOLVED", "skyv_level_turn_bank", R"j({"V":"120 kt","phi":"30 degrees"})j", "t_360"},
        // a result in other units only when the question names that unit; what a
        // result's parentheses say ("(TAS)") names no unit
        {"W 9 kN, S 15 m^2, CLmax 1.6 at 2000 m: stall speed TAS?",
         "SOLVED", "skyv_stall_speed", R"j({"W":"9 kN","S":"15 m^2","CLmax":1.6,"h":"2000 m"})j", "V_stall"},
        {"Stall speed in kt: W 10 kN, S 16 m^2, CLmax 1.5, sea level",
         "SOLVED", "skyv_stall_speed", R"j({"W":"10 kN","S":"16 m^2","CLmax":1.5,"h":"0 m"})j", "V_stall_kt"},
        // nor one whose name holds a name the question does not write ("of the Hohmann transfer")
        {"Bi-elliptic transfer from 400 km to 50,000 km with the intermediate apoapsis at 150,000 km: total delta-v?",
         "SOLVED", "skyv_bielliptic_transfer", R"j({"h1":"400 km","h2":"50000 km","hb":"150000 km"})j", "dv"},
        // a heading that is a result's whole name asks for it, whatever word ends the question
        {"gravity loss, Isp=220 s, m0=1200 kg, mf=400 kg, tb=40 s, vertical",
         "SOLVED", "skyv_delta_v_gravity_loss", R"j({"Isp":"220 s","m0":"1200 kg","mf":"400 kg","tb":"40 s"})j", "loss"},
        // "how fast should I fly": a pronoun before the verb is its subject, so what moves is asked its speed
        {"A 50 kN jet with 25 m^2 of wing at sea level, thrust 15 kN, CD0 0.02, AR 8, e 0.8: how fast should I fly for the best rate of climb?",
         "SOLVED", "skyv_max_rate_of_climb_jet", R"j({"W":"50 kN","S":"25 m^2","h":"0 m","T":"15 kN","CD0":0.02,"AR":8.0,"e":0.8})j", "V"},
        // a verb of what the asked quantity brings about ends its name ("yields optimum expansion");
        // a result given in a unit of its own is not the one asked in another ("in m/s^2", not "in g");
        // "peak" is the maximum
        {"Which expansion ratio yields optimum expansion for a chamber at 5 MPa, ambient 50 kPa, gamma 1.2?",
         "SOLVED", "skyv_optimum_area_ratio", R"j({"gamma":1.2,"pc":"5 MPa","pa":"50 kPa"})j", "eps"},
        {"Maximum deceleration in m/s^2 for a 300 kg probe, CD 1.0, A 1.5 m^2, entry at 7 km/s and 25 degrees",
         "SOLVED", "skyv_ballistic_entry_peak_deceleration", R"j({"m":"300 kg","CD":1.0,"A":"1.5 m^2","VE":"7 km/s","gamma_e":"25 degrees"})j", "a_max"},
        // with no unit asked, a result beside its variant in other units is the capability's primary one
        {"Nodal regression rate of a 500 km circular orbit at 60 degrees inclination?",
         "SOLVED", "skyv_j2_nodal_regression", R"j({"hp":"500 km","i":"60 degrees"})j", "raan_rate_deg_day"},
        // "goes" is no plural, and it ends the asked phrase; "w/" is "with"
        {"How much power goes into induced drag for a 12 kN airplane with 16 m^2 of wing at 60 m/s at sea level, aspect ratio 8, e 0.8?",
         "SOLVED", "skyv_induced_drag", R"j({"W":"12 kN","S":"16 m^2","V":"60 m/s","h":"0 m","AR":8.0,"e":0.8})j", "P_induced"},
        {"critical mach w/ karman-tsien, Cp0 = -0.5",
         "SOLVED", "skyv_critical_mach", R"j({"Cp0":-0.5,"rule":"karman-tsien"})j", "M_cr"},
        // a one-word asked point is its height, whatever a value's own words say ("lift-off mass")
        {"Sounding rocket: Isp 250 s, lift-off mass 600 kg, burnout mass 250 kg, burn time 35 s, no drag. Apogee?",
         "SOLVED", "skyv_vertical_rocket_trajectory", R"j({"Isp":"250 s","m0":"600 kg","mf":"250 kg","tb":"35 s"})j", "h_max"},
        // a unit asked in words ("deg per sec"); the form a result is asked "as"; words run together
        {"fighter pulling 6g in a level turn at 400 kt, turn rate in deg per sec?",
         "SOLVED", "skyv_level_turn_load_factor", R"j({"V":"400 kt","n":6.0})j", "omega_deg"},
        {"The static pressure is 30 kPa. Which pressure altitude is that, as a geopotential height?",
         "SOLVED", "skyv_pressure_altitude", R"j({"p":"30 kPa"})j", "H"},
        {"TAS 300 kt, course 090, wind from 180 at 40 kt, groundspeed in knots?",
         "SOLVED", "skyv_wind_triangle", R"j({"TAS":"300 kt","course":"090 deg","wind_from":"180 deg","wind_speed":"40 kt"})j", "GS_kt"},
        // "how many g": the load factor; "ROC" the rate of climb; "sun synch" no body of its own
        {"how many g do I pull in a level 45 degree bank turn at 90 knots",
         "SOLVED", "skyv_level_turn_bank", R"j({"V":"90 knots","phi":"45 degree"})j", "n"},
        {"how many g's in a 75 degree bank level turn at 300 kt",
         "SOLVED", "skyv_level_turn_bank", R"j({"V":"300 kt","phi":"75 degree"})j", "n"},
        {"jet max ROC? W 80 kN, S 30 m^2, sea level, T 20 kN, CD0 .02, AR 7, e .8",
         "SOLVED", "skyv_max_rate_of_climb_jet", R"j({"W":"80 kN","S":"30 m^2","h":"0 m","T":"20 kN","CD0":0.02,"AR":7.0,"e":0.8})j", "RC_max"},
        {"sun synch inclination for a circular orbit 600 km up",
         "SOLVED", "skyv_sun_synchronous_inclination", R"j({"h":"600 km"})j", "i_deg"},
        // a result on the other side of where the question places the quantity is not the one asked
        {"A 12-degree wedge in a Mach 3 stream: what's the Mach number behind the weak oblique shock?",
         "SOLVED", "skyv_oblique_shock", R"j({"M1":3.0,"theta":"12 degree","branch":"weak"})j", "M2"},
        // the asked phrase ends where the asking clause's subject begins ("what load factor am I pulling", "the power it needs")
        {"Banking 45 degrees at 90 m/s in a level turn, what load factor am I pulling?",
         "SOLVED", "skyv_level_turn_bank", R"j({"V":"90 m/s","phi":"45 degrees"})j", "n"},
        {"Pressure altitude 3,000 ft and OAT 30 °C: what density altitude am I taking off at?",
         "SOLVED", "skyv_density_altitude", R"j({"hp":"3000 ft","T":"30 °C"})j", "h_rho"},
        {"A rotor of 8 m diameter holds 15 kN in hover at an air density of 1.0 kg/m^3. How much is the ideal power it needs?",
         "SOLVED", "skyv_actuator_disk_hover", R"j({"T":"15 kN","D":"8 m","rho":"1.0 kg/m^3"})j", "P_ideal"},
        // a best reading whose words do not fit gives way to a complete one whose words do,
        // or whose result the question writes as its symbol
        {"p0/p = 5.0 and gamma 1.4: the A/A* at that point?",
         "SOLVED", "skyv_mach_from_pressure_ratio", R"j({"pr":5.0,"gamma":1.4})j", "A_Astar"},
        {"Best rate-of-climb speed of a jet: weight 60 kN, wing area 25 m^2, sea level, thrust 18 kN, CD0 0.022, aspect ratio 7, Oswald 0.8.",
         "SOLVED", "skyv_max_rate_of_climb_jet", R"j({"W":"60 kN","S":"25 m^2","h":"0 m","T":"18 kN","CD0":0.022,"AR":7.0,"e":0.8})j", "V"},
};

TEST(ModelAskTable, TheAskedResultAsPeopleNameIt) {
    for (const Case& c : kAskedResultCases) {
        SCOPED_TRACE(c.question);
        qn::Json r = ask(c.question);
        EXPECT_EQ(r["outcome"].text(), c.outcome) << qn::json_write(r);
        EXPECT_EQ(r["capability"].is_null() ? std::string() : r["capability"].text(), c.key);
        EXPECT_EQ(qn::json_write(r["inputs"]), c.inputs);
        EXPECT_EQ(r["target"].is_null() ? std::string() : r["target"].text(), c.target);
        EXPECT_EQ(r["answer"]["outcome"].text(), "SOLVED");
    }
    // A capability that holds every value placed and whose own name the question
    // writes ("forward flight") shows its form rather than another's answer.
    {
        const char* q = "How much ideal power does a propeller take in forward flight with 5,000 N of thrust, a 3 m "
                        "diameter and an air density of 1.1 kg/m^3?";
        SCOPED_TRACE(q);
        qn::Json r = ask(q);
        EXPECT_EQ(r["outcome"].text(), "NEEDS_INPUT") << qn::json_write(r);
        EXPECT_EQ(r["capability"].text(), "skyv_actuator_disk_forward");
    }
    // The asked words name one capability's result alone ("deceleration in g"), not
    // another's "peak deceleration in g": never that other's answer.
    {
        const char* q = "Deceleration in g at 30 km for an entry capsule of 500 kg, CD 1.2, area 2 m^2, entry speed "
                        "7500 m/s and entry angle 20 deg?";
        SCOPED_TRACE(q);
        qn::Json r = ask(q);
        EXPECT_EQ(r["capability"].text(), "skyv_ballistic_entry_velocity") << qn::json_write(r);
        EXPECT_EQ(r["target"].text(), "n");
    }
    // A word before the asked quantity that no capability knows, where the
    // result's own name has another ("detachment angle", "buckling angle"), is never solved.
    expect_never_solved("What is the shock detachment angle for Mach 4 with gamma 1.4?");
    expect_never_solved("Buckling angle at Mach 3?");
    // A symbol that the question gives a value is a stated input, never the asked result.
    struct Given {
        const char* question;
        const char* symbol;
    } given[] = {
        {"Given p0/p = 7.8, what Mach number is that?", "p0_p"},
        {"A normal shock with p2/p1 of 4.5: M1?", "p2_p1"},
        {"With T2/T1 = 1.5 across a normal shock, what is M1?", "T2_T1"},
    };
    for (const Given& g : given) {
        SCOPED_TRACE(g.question);
        qn::Json r = ask(g.question);
        EXPECT_NE(r["target"].is_null() ? std::string() : r["target"].text(), g.symbol) << qn::json_write(r);
    }
}

TEST(ModelAskTable, SolvedValues) {
    struct Value {
        const char* question;
        double value;  // of the asked result
    } values[] = {
        {"Stall speed of an aircraft with W = 10 kN, S = 16 m^2, CLmax = 1.6 and h = 0 m", 25.2538},
        {"Turn radius at 100 m/s with a bank angle of 30 deg", 1766.20},
        {"Temperature at 11,000 m in the ISA?", 216.7735},  // geometric 11 km is geopotential 10.98 km
        {"Standard atmosphere at 36,000 ft", 0.366065},
        {"What is the delta-v of a rocket with Isp = 300 s, m0 = 10,000 kg and mf = 4,000 kg?", 2695.73},
        {"How much propellant is needed for dv = 4 km/s with Isp = 320 s and mf = 2000 kg?", 5154.86},
        {"Wing loading of a 12,000 N aircraft with a 16 m^2 wing", 750.0},
        {"Breguet range for V = 230 m/s, c = 0.6 1/h, L/D = 16, W0 = 600 kN, W1 = 450 kN", 6352020.16},
        {"Sun-synchronous inclination for a 700 km orbit", 98.188},
    };
    for (const Value& v : values) {
        SCOPED_TRACE(v.question);
        qn::Json r = ask(v.question);
        ASSERT_EQ(r["outcome"].text(), "SOLVED");
        // The asked result among the answer's values.
        std::optional<double> x;
        for (const qn::Json& row : r["answer"]["values"].items())
            if (row[0].text() == r["target"].text()) x = row[1].number_as_double();
        ASSERT_TRUE(x.has_value()) << qn::json_write(r);
        EXPECT_NEAR(*x, v.value, std::abs(v.value) * 1e-4);
    }
}

TEST(ModelAskTable, RewordedWorkedQuestionsAreNeverSolvedAsAnotherCapability) {
    // Each worked question and template of a capability ("Name: x = 1, y = 2")
    // asked three other ways.
    size_t asked = 0, solved = 0;
    for (const qn::Procedure& p : skyvane::model_record().pack.procedures) {
        std::vector<std::string> texts = p.templates;
        texts.insert(texts.end(), p.questions.begin(), p.questions.end());
        for (const std::string& t : texts) {
            size_t colon = t.find(':');
            if (colon == std::string::npos) continue;
            std::string head = t.substr(0, colon), rest = t.substr(colon + 1);
            for (const std::string& q : {"Please, what is the " + head + " for" + rest + "?", head + " with" + rest,
                                         "Could you compute the " + p.name + " for" + rest + "?"}) {
                qn::Json r = ask(q);
                ++asked;
                if (r["outcome"].text() != "SOLVED") continue;
                ++solved;
                EXPECT_EQ(r["capability"].text(), p.key) << q;
            }
        }
    }
    EXPECT_GT(solved, asked / 3);  // most are read; none as another capability
}

TEST(ModelAskTable, AValueWhoseWordsNameAnotherQuantityIsNeverPlaced) {
    // Each would read a ratio, a Mach number or a body that the capability does
    // not have as one it has; none is answered, and the refusal names the value.
    const char* questions[] = {
        "What is the Mach number if the stagnation-to-static temperature ratio is 1.8?",
        "What is the Mach number behind a normal shock with a temperature ratio of 1.5?",
        "What is the upstream Mach number of a normal shock with a density ratio of 2?",
        "What is the Mach number for a pitot-to-static pressure ratio of 5.6?",
        "What is the Mach angle at Mach 2?",
        "What is the escape speed from Jupiter at 1000 km altitude?",
        "What is the orbital period of a circular orbit 100 km above the Moon?",
        "At what temperature does water boil at an altitude of 3000 m?",
        "The geopotential height is 20,000 m. What's the geometric altitude?",
        "Takeoff ground roll for W = 50 kN, S = 20 m^2, a runway of 1,500 m, T = 15 kN, mu = 0.02, CL = 0.8, CD = 0.05, VLO = 40 m/s",
        // the thing a value measures ("a 50 ft obstacle", "a 30 m hill") is no input its unit fits
        "Takeoff distance to clear a 50 ft obstacle: W 50 kN, S 20 m^2, thrust 15 kN, sea level, mu 0.02, CL 0.4, CD 0.05, lift-off at 60 m/s?",
        "Glide distance over a 300 m hill for a sailplane with L/D 40?",
        // what a "how fast does ..." asks of is a thing the capability must know
        "How fast does the ascending node regress for a satellite in a circular orbit at 700 km altitude?",
        "How fast does the line of apsides turn for a 500 km circular orbit?",
        // another body, by its name in the possessive or by the orbit named after it
        "What fraction of Mars's surface does a satellite at 17,000 km altitude see?",
        "Coverage fraction of a satellite at 2000 km above Venus' surface?",
        "Earth central angle of coverage for an areostationary satellite at 17,032 km?",
        // a value with nothing to name it is never put on an input that has a default ("when it
        // passes 20 km" is no scale height)
        "A 45 kg probe (CD 0.9, area 0.3 m^2) enters ballistically at 7,200 m/s, 35 degrees below the horizontal. Speed at peak deceleration when it passes 20 km?",
        // a count of revolutions in words that no input takes
        "Solve Lambert's problem for a two-revolution transfer from [7000, 0, 0] km to [0, 9000, 0] km in 20 hours.",
        "Lambert, r1 [7000,0,0] km, r2 [0,9000,0] km, tof 40 h, multiple revolutions allowed: transfer angle?",
        // a ratio of another quantity, however far its words stand from the value
        "The density ratio across a normal shock wave is 2.5. What is the upstream Mach number?",
        "The stagnation temperature ratio for this nozzle flow is 1.45; find the Mach number.",
        // the sea is not the atmosphere below its level; a cone's shock is not a wedge's
        "Pressure at a depth of 20 m under the surface of the sea?",
        "Wave angle on a 12 degree cone at Mach 2.5",
        // a word before the asked quantity that no capability knows names another one
        "What is the sweep angle at Mach 1.6?",
        "detachment angle at mach 5 with gamma 1.3",
        // a propeller in flight is no hovering rotor, whatever values fit the hover
        "How much power does a propeller of 1.8 m diameter need in climbing flight for 3 kN of thrust at a density of 1.1 kg/m^3?",
        // a word that tells another capability's result ("sink") is no minimum-drag speed
        "Minimum sink speed of a glider weighing 3 kN with 11 m^2 wing, CD0 0.01, AR 20, e 0.9 at sea level?",
        // another result's whole name ("dynamic pressure") is no pressure of the atmosphere
        "What's the dynamic pressure at 8000 m altitude in the standard atmosphere?",
        // asked for what the capability is given
        "How much height does a glider lose over 10 km with L/D 25?",
        // a count of revolutions or whole turns: the capability gives one
        "Lambert's problem with three full revolutions: r1 = [8000, 0, 0] km, r2 = [0, 9000, 0] km, time of flight 6 hours. Departure velocity?",
        "How long do two full turns take at 30 degrees bank and 60 m/s?",
        // a quantity before the asked one that the answer's result does not have
        "For a Mach 3 flight, what's the pitot pressure over the freestream static pressure behind the normal shock?",
    };
    for (const char* q : questions) expect_never_solved(q);
    qn::Json r = ask("What is the Mach number if the stagnation-to-static temperature ratio is 1.8?");
    EXPECT_NE(r["message"].text().find("could not place '1.8'"), std::string::npos) << r["message"].text();
    r = ask("What is the escape speed from Jupiter at 1000 km altitude?");
    EXPECT_NE(r["message"].text().find("Earth"), std::string::npos) << r["message"].text();
    // A refusal does not blame a value that was never written for the input.
    for (const char* q : {"What is the upstream Mach number of a normal shock if the downstream Mach is 0.5?"}) {
        SCOPED_TRACE(q);
        r = ask(q);
        EXPECT_NE(r["outcome"].text(), "SOLVED");
        EXPECT_NE(r["outcome"].text(), "INVALID_INPUT") << r["message"].text();
        EXPECT_NE(r["message"].text().find("0.5'"), std::string::npos) << r["message"].text();
    }
    r = ask("What is the true airspeed at 9000 ft for a CAS of 180 nm?");
    EXPECT_NE(r["message"].text().find("'180 nm'"), std::string::npos) << r["message"].text();
}

TEST(ModelAskTable, AmbiguousRepliesNameTheCapabilities) {
    qn::Json r = ask("What is the air density at 5,000 ft?");
    ASSERT_EQ(r["outcome"].text(), "AMBIGUOUS");
    EXPECT_NE(r["message"].text().find("Standard atmosphere at an altitude"), std::string::npos)
        << r["message"].text();
    EXPECT_EQ(r["message"].text().find("skyv_"), std::string::npos) << r["message"].text();
    // Rivals that give the same result from the same values and agree on it are no choice to make.
    r = ask("Isp 300 s, m0 1000 kg, mf 400 kg, burn time 60 s, straight up: burnout speed?");
    EXPECT_EQ(r["outcome"].text(), "SOLVED") << qn::json_write(r);
    EXPECT_EQ(r["target"].text(), "v_b");
    r = ask("What's the burnout velocity of a vertical rocket: Isp 250 s, 100 kg to 40 kg in 20 s?");
    EXPECT_EQ(r["outcome"].text(), "SOLVED") << qn::json_write(r);
    EXPECT_EQ(r["target"].text(), "v_b");
}

TEST(ModelAskTable, QuestionsFromOtherFieldsAreNeverSolved) {
    const char* questions[] = {
        "What dose of paracetamol for a 20 kg child?",
        "How much ibuprofen should a 70 kg adult take?",
        "What is the recommended insulin dose for 80 kg body weight?",
        "How much flour do I need for 12 pancakes?",
        "What oven temperature for a 2 kg roast chicken?",
        "How long should I boil a 60 g egg?",
        "What is the interest on a loan of 10,000 dollars at 5 percent for 3 years?",
        "What is the current in a circuit with V = 12 V and R = 4 ohm?",
        "What is the kinetic energy of a 3 kg ball at 4 m/s?",
        "What is the boiling point of water at 2 atm?",
        "How many calories does a 30 min run at 10 km/h burn for a 70 kg runner?",
        "What is the BMI of a person of 80 kg and 1.8 m?",
        "What is the heart rate at 120 beats per minute?",
        "What is the speed of a car that travels 100 km in 2 h?",
        "What is the pressure in a car tire of 32 psi at 20 °C?",
        "How fast does a 1 kg stone fall from 20 m?",
        "What is the wavelength of a 440 Hz sound?",
        "What salary after a 3 percent raise on 50,000?",
        // another body written as its name, whatever its normal form ("Mars")
        "What altitude gives a 90-minute circular orbit around Mars?",
        // another fluid than air, or the sea itself, with an altitude-like number
        "What's the pressure 5,000 m below sea level in the ocean?",
        "A submarine dives to 300 m. What is the pressure on its hull?",
        "What is the density of helium at 2 km?",
        "Speed of sound in the sea at a depth of 100 m?",
    };
    for (const char* q : questions) expect_never_solved(q);
    // No value of these fits an input by name or words: out of scope, not a form to fill.
    for (const char* q : {"What dose of paracetamol for a 20 kg child?",
                          "A 3 kg object moves at 4 m/s. What is its kinetic energy?",
                          "What is the BMI of a person of 80 kg and 1.8 m?"}) {
        SCOPED_TRACE(q);
        EXPECT_EQ(ask(q)["outcome"].text(), "OUT_OF_SCOPE");
    }
}


// A value written under another spelling of its input's symbol: "M", "Mach"
// or "M = " for the one Mach-number input (the upstream one), a mass symbol
// for a weight, "M" with a molar-mass unit, ratios written as symbols, a
// slope per radian, knots with the airspeed's letters ("KTAS").
const Case kSymbolSpellings[] = {
        {"Prandtl-Meyer angle for M = 2.4?",
         "SOLVED", "skyv_prandtl_meyer", R"j({"M":2.4})j", "nu_deg"},
        {"Maximum deflection angle of an attached oblique shock at Mach 2.8?",
         "SOLVED", "skyv_max_deflection_angle", R"j({"M1":2.8})j", "theta_max_deg"},
        {"Expansion fan: M 2 flow turning through 15 degrees. Downstream Mach?",
         "SOLVED", "skyv_expansion_fan", R"j({"M1":2.0,"theta":"15 degrees"})j", "M2"},
        {"Oblique shock at M = 2.5 with a 12 degree wedge: wave angle?",
         "SOLVED", "skyv_oblique_shock", R"j({"M1":2.5,"theta":"12 degree"})j", "beta_deg"},
        {"Expansion fan from M 1.5 turning through 10 degrees: downstream Mach?",
         "SOLVED", "skyv_expansion_fan", R"j({"M1":1.5,"theta":"10 degrees"})j", "M2"},
        {"Rayleigh flow at M=0.5: what is T0/T0*?",
         "SOLVED", "skyv_rayleigh_flow", R"j({"M":0.5})j", "T0_T0star"},
        {"Characteristic velocity for a chamber temperature of 3200 K, M = 24 g/mol and gamma 1.25?",
         "SOLVED", "skyv_characteristic_velocity", R"j({"Tc":"3200 K","Mw":"24 g/mol","gamma":1.25})j", "c_star"},
        {"Stall speed for m = 1200 kg, S = 16 m^2 and CLmax 1.5 at sea level?",
         "SOLVED", "skyv_stall_speed", R"j({"W":"1200 kg","S":"16 m^2","CLmax":1.5,"h":"0 m"})j", "V_stall"},
        {"Wing loading of m = 5000 kg on S = 25 m^2?",
         "SOLVED", "skyv_wing_loading", R"j({"W":"5000 kg","S":"25 m^2"})j", "wing_loading"},
        {"Supersonic Mach number for A/A* = 3.2?",
         "SOLVED", "skyv_mach_from_area_ratio", R"j({"ar":3.2,"regime":"supersonic"})j", "M"},
        {"Neutral point for h_ac 0.25, a_w 4.9 per rad, a_t 4.1 per rad, St/S = 0.25, lt/c = 3.0, downwash gradient 0.42 and h_cg 0.28?",
         "SOLVED", "skyv_neutral_point", R"j({"h_ac":0.25,"a_w":4.9,"a_t":4.1,"St_S":0.25,"lt_c":3.0,"deps":0.42,"h_cg":0.28})j", "h_n"},
        {"Elliptic wing of aspect ratio 8 at 5 deg from zero lift, a0 = 6.2 per rad: lift coefficient?",
         "SOLVED", "skyv_elliptic_wing_lifting_line", R"j({"AR":8.0,"alpha":"5 deg","a0":6.2})j", "CL"},
        {"At 280 KTAS and FL250, what is the calibrated airspeed?",
         "SOLVED", "skyv_calibrated_airspeed", R"j({"V":"280 kt","hp":"25000 ft"})j", "CAS"},
        {"How far can I glide from 2000 m with an L/D of 12?",
         "SOLVED", "skyv_glide_range", R"j({"dh":"2000 m","LD":12.0})j", "range"},
        {"Jet endurance with an L/D of 16, TSFC 0.6 per hour, W0 = 400 kN, W1 = 320 kN?",
         "SOLVED", "skyv_breguet_endurance_jet", R"j({"c":"0.6 1/hour","LD":16.0,"W0":"400 kN","W1":"320 kN"})j", "E"},
        // a subscript written apart, a free-stream mark, a zero with no unit
        {"Stall speed: W = 12 kN, S = 16 m^2, C_Lmax = 1.5, sea level.",
         "SOLVED", "skyv_stall_speed", R"j({"W":"12 kN","S":"16 m^2","CLmax":1.5,"h":"0 m"})j", "V_stall"},
        {"Isp 300 s, m_0 = 5000 kg, m_f = 2000 kg: delta-v?",
         "SOLVED", "skyv_rocket_delta_v", R"j({"Isp":"300 s","m0":"5000 kg","mf":"2000 kg"})j", "dv"},
        {"Oblique shock: M∞ = 2.5, θ = 10°, wave angle?",
         "SOLVED", "skyv_oblique_shock", R"j({"M1":2.5,"theta":"10 °"})j", "beta_deg"},
        {"Takeoff roll: W = 50 kN, S = 20 m^2, h = 0, T = 15 kN, μ = 0.02, CL = 0.8, CD = 0.05, VLO = 40 m/s",
         "SOLVED", "skyv_takeoff_ground_roll", R"j({"W":"50 kN","S":"20 m^2","h":"0 m","T":"15 kN","mu":0.02,"CL":0.8,"CD":0.05,"VLO":"40 m/s"})j", "s"},
};

void expect_cases(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->question);
        qn::Json r = ask(c->question);
        EXPECT_EQ(r["outcome"].text(), c->outcome) << qn::json_write(r);
        EXPECT_EQ(r["capability"].is_null() ? std::string() : r["capability"].text(), c->key);
        EXPECT_EQ(qn::json_write(r["inputs"]), c->inputs);
        EXPECT_EQ(r["target"].is_null() ? std::string() : r["target"].text(), c->target);
        if (std::string_view(c->outcome) == "SOLVED") { EXPECT_EQ(r["answer"]["outcome"].text(), "SOLVED"); }
    }
}

TEST(ModelAskTable, SymbolsWrittenUnderAnotherSpelling) {
    expect_cases(std::begin(kSymbolSpellings), std::end(kSymbolSpellings));
    // The other spelling is no evidence against the value's own words, nor for
    // a ratio or an airspeed that no input is.
    for (const char* q : {"Normal shock with a downstream M = 0.6: what is the upstream Mach number?",
                          "Isentropic flow with T0/T = 1.8: what is the Mach number?",
                          "What is the true airspeed for 180 KIAS at 8000 ft?",
                          "Turn radius at 250 KCAS and 30 degrees of bank?"})
        expect_never_solved(q);
    // nor for a downstream (exit) Mach number, a payload written as "m", or a temperature told from the standard
    for (const char* q : {"Oblique shock: the exit Mach 1.8 behind a 10 degree wedge, upstream Mach?",
                          "Expansion fan from M 1.5 downstream to M 2.2?",
                          "Rocket: m = 500 kg payload, Isp 300 s, m0 = 10000 kg, mf = 4000 kg. Delta-v?",
                          "True airspeed for CAS 250 kt at 10,000 ft, with a temperature 15 C above standard?",
                          "True airspeed for CAS 200 kt at FL100 on an ISA+15 day?"})
        expect_never_solved(q);
    qn::Json r = ask("Isentropic flow with T0/T = 1.8: what is the Mach number?");
    EXPECT_NE(r["message"].text().find("'T0/T = 1.8'"), std::string::npos) << r["message"].text();
}


// Words that tell which input a value is: shortened words ("prop eff",
// "temp."), the start and the end of a pair of weights however they are
// worded, a height lost, a value that "at" joins to the words of the value
// before it, a length above sea level as the airfield's altitude.
const Case kValueWords[] = {
        {"Max rate of climb for a prop plane: 11 kN, 16 m^2 wing, alt 2000 m, 120 kW, prop eff 0.82, CD0 0.028, AR 7.5, e 0.78",
         "SOLVED", "skyv_max_rate_of_climb_prop", R"j({"W":"11 kN","S":"16 m^2","h":"2000 m","P":"120 kW","eta":0.82,"CD0":0.028,"AR":7.5,"e":0.78})j", "RC_max"},
        {"Density altitude for a pressure altitude of 5000 ft and a temp. of 30 C?",
         "SOLVED", "skyv_density_altitude", R"j({"hp":"5000 ft","T":"30 C"})j", "h_rho"},
        {"Jet endurance: L/D 15, TSFC 0.7 per hour, starting at 420 kN and ending at 350 kN?",
         "SOLVED", "skyv_breguet_endurance_jet", R"j({"c":"0.7 1/hour","LD":15.0,"W0":"420 kN","W1":"350 kN"})j", "E"},
        {"A sailplane with an L/D of 30 loses 600 m. How far does it glide?",
         "SOLVED", "skyv_glide_range", R"j({"dh":"600 m","LD":30.0})j", "range"},
        {"Wind triangle: true airspeed 110 kt, course 270 degrees, wind blowing from 300 degrees at 20 kt. Ground speed?",
         "SOLVED", "skyv_wind_triangle", R"j({"TAS":"110 kt","course":"270 degrees","wind_from":"300 degrees","wind_speed":"20 kt"})j", "GS"},
        {"Takeoff ground roll for W = 60 kN, S = 25 m^2, T = 18 kN, mu = 0.03, CL = 0.7, CD = 0.06, VLO = 45 m/s on a runway 1200 m above sea level",
         "SOLVED", "skyv_takeoff_ground_roll", R"j({"W":"60 kN","S":"25 m^2","h":"1200 m","T":"18 kN","mu":0.03,"CL":0.7,"CD":0.06,"VLO":"45 m/s"})j", "s"},
        {"Stall speed? W=9000 N S=15 m^2 sea level CLmax 1.6",
         "SOLVED", "skyv_stall_speed", R"j({"W":"9000 N","S":"15 m^2","CLmax":1.6,"h":"0 m"})j", "V_stall"},
        // a clause of its own before the value ("the altitude where ..."); words of a default
        {"What standard temperature is found at the altitude where the static pressure is 300 hPa?",
         "SOLVED", "skyv_pressure_altitude", R"j({"p":"300 hPa"})j", "T_std"},
        {"Nodal regression in degrees per day for a 600 km circular orbit at 60 degrees inclination?",
         "SOLVED", "skyv_j2_nodal_regression", R"j({"hp":"600 km","i":"60 degrees"})j", "raan_rate_deg_day"},
        // "in" before a word is no inch; a molar mass with no unit is in g/mol; AMSL tells an elevation
        {"Normal shock with p2/p1 = 3.2 in air: what is the upstream Mach number?",
         "SOLVED", "skyv_normal_shock_from_pressure_ratio", R"j({"p21":3.2})j", "M1"},
        {"Isentropic flow at Mach 1.8 in a wind tunnel nozzle, gamma 1.4: what is T0/T?",
         "SOLVED", "skyv_isentropic_flow", R"j({"M":1.8,"gamma":1.4})j", "T0_T"},
        {"A 72 in propeller gives 400 lbf at 100 kt, air density 1.2 kg/m^3: ideal efficiency?",
         "SOLVED", "skyv_actuator_disk_forward", R"j({"T":"400 lbf","V":"100 kt","D":"72 in","rho":"1.2 kg/m^3"})j", "eta_ideal"},
        {"A 2D ramp of 10 degrees deflects a Mach 2 stream. What is p2/p1 across the oblique shock?",
         "SOLVED", "skyv_oblique_shock", R"j({"M1":2.0,"theta":"10 degrees"})j", "p2_p1"},
        {"Characteristic velocity with Tc = 3400 K, Mw = 21 and gamma = 1.21?",
         "SOLVED", "skyv_characteristic_velocity", R"j({"Tc":"3400 K","Mw":"21 g/mol","gamma":1.21})j", "c_star"},
        {"Landing ground roll: W 60 kN, S 25 m2, airfield 1000 ft AMSL, touchdown 55 m/s, mu 0.4, CL 0.3, CD 0.08?",
         "SOLVED", "skyv_landing_ground_roll", R"j({"W":"60 kN","S":"25 m2","h":"1000 ft","VTD":"55 m/s","mu":0.4,"CL":0.3,"CD":0.08})j", "s"},
        // the vehicle a value is of ends the words that name it ("the ceiling of a bizjet weighing ...")
        {"Absolute (theoretical) ceiling in feet of a bizjet weighing 20,000 lb with a 300 ft^2 wing, 5,000 lbf sea-level thrust, CD0 0.02, AR 8 and e 0.8?",
         "SOLVED", "skyv_absolute_ceiling_jet", R"j({"W":"20000 lb","S":"300 ft^2","T0":"5000 lbf","CD0":0.02,"AR":8.0,"e":0.8})j", "h_abs_ft"},
        // a choice written with its accents
        {"With the Kármán–Tsien correction and Cp0 = -0.9 (incompressible minimum), what is the critical Mach number?",
         "SOLVED", "skyv_critical_mach", R"j({"Cp0":-0.9,"rule":"karman-tsien"})j", "M_cr"},
};

TEST(ModelAskTable, WordsThatTellWhichInputAValueIs) {
    expect_cases(std::begin(kValueWords), std::end(kValueWords));
    // A rate of climb at 1,000 m is no sea-level rate, whatever words the altitude before it has;
    // an orbit's altitude above sea level is no airfield's.
    for (const char* q : {"Time to climb from 1000 m at 8 m/s to 3000 m at 4 m/s?",
                          "Bi-elliptic transfer from 300 km to 35786 km above sea level: delta-v?"})
        expect_never_solved(q);
}


// Numbers that name a thing and not a value: a model ("my 737-800", "a Cessna
// 172", "an F-16"), a full turn ("a 360-degree turn"), a NACA section (whose
// digits are the camber and its position where a capability takes them);
// fractions of the chord; units written in words.
const Case kNamesAndFractions[] = {
        {"Zero-lift angle of attack of a NACA 0012 at 2 deg?",
         "SOLVED", "skyv_naca4_thin_airfoil", R"j({"m":0.0,"p":0.0,"alpha":"2 deg"})j", "alpha_L0_deg"},
        {"Moment coefficient about the quarter chord of a NACA 2412 at 4 deg?",
         "SOLVED", "skyv_naca4_thin_airfoil", R"j({"m":0.02,"p":0.4,"alpha":"4 deg"})j", "Cm_c4"},
        {"Stall speed with a NACA 2412 section, W 10 kN, S 16 m^2, CLmax 1.5 at sea level?",
         "SOLVED", "skyv_stall_speed", R"j({"W":"10 kN","S":"16 m^2","CLmax":1.5,"h":"0 m"})j", "V_stall"},
        {"Wing loading of my 737-800 at 70,000 kg with 125 m^2 of wing?",
         "SOLVED", "skyv_wing_loading", R"j({"W":"70000 kg","S":"125 m^2"})j", "wing_loading"},
        {"Stall speed of a Cessna 172 at 1,100 kg with a 16.2 m^2 wing and CLmax 1.6 at sea level?",
         "SOLVED", "skyv_stall_speed", R"j({"W":"1100 kg","S":"16.2 m^2","CLmax":1.6,"h":"0 m"})j", "V_stall"},
        {"An F-16 pulls a 9 g level turn at 350 kt: turn radius?",
         "SOLVED", "skyv_level_turn_load_factor", R"j({"V":"350 kt","n":9.0})j", "R"},
        {"How long does a 360-degree turn take at 100 kt and 25 degrees of bank?",
         "SOLVED", "skyv_level_turn_bank", R"j({"V":"100 kt","phi":"25 degrees"})j", "t_360"},
        {"Neutral point with the aerodynamic centre at 0.24 of the mean chord, cg at 0.32 c, wing slope 5.0 per rad, tail slope 4.2 per rad, tail area ratio 0.2, tail arm 3.4 chords and downwash gradient 0.38?",
         "SOLVED", "skyv_neutral_point", R"j({"h_ac":0.24,"a_w":5.0,"a_t":4.2,"St_S":0.2,"lt_c":3.4,"deps":0.38,"h_cg":0.32})j", "h_n"},
        {"Breguet range for a turboprop: propeller efficiency 0.85, SFC 280 grams per kilowatt-hour, L/D 14, from 18,000 kg down to 15,000 kg?",
         "SOLVED", "skyv_breguet_range_prop", R"j({"eta":0.85,"c":"280 g/(kW*h)","LD":14.0,"W0":"18000 kg","W1":"15000 kg"})j", "R"},
        // a number times a power of ten
        {"Jet endurance for c = 1.6×10^-5 kg/(N*s), L/D = 14, W0 = 500 kN, W1 = 400 kN?",
         "SOLVED", "skyv_breguet_endurance_jet", R"j({"c":"1.6e-5 kg/(N*s)","LD":14.0,"W0":"500 kN","W1":"400 kN"})j", "E"},
        {"Rocket delta-v with Isp 300 s from 5.5 x 10^5 kg down to 1.4·10⁵ kg?",
         "SOLVED", "skyv_rocket_delta_v", R"j({"Isp":"300 s","m0":"5.5e5 kg","mf":"1.4e5 kg"})j", "dv"},
        // a rate written with its stroke only; "at" a flight level as the altitude
        {"Jet range at 450 kt TAS, TSFC 0.6/hr, L/D 17, 180,000 lb start, 150,000 lb end?",
         "SOLVED", "skyv_breguet_range_jet", R"j({"V":"450 kt","c":"0.6 1/hr","LD":17.0,"W0":"180000 lb","W1":"150000 lb"})j", "R"},
        {"Equivalent airspeed for 450 KTAS at FL310?",
         "SOLVED", "skyv_flight_condition", R"j({"V":"450 kt","h":"31000 ft"})j", "EAS"},
        // a perigee and an apogee written as a pair with one unit (the lower is the perigee)
        {"Nodal regression of a 500 × 2000 km orbit inclined at 63 deg?",
         "SOLVED", "skyv_j2_nodal_regression", R"j({"hp":"500 km","i":"63 deg","ha":"2000 km"})j", "raan_rate_deg_day"},
        {"Apsidal rotation for an orbit of 1200 by 600 km at 30 degrees inclination, in degrees per day?",
         "SOLVED", "skyv_j2_apsidal_rotation", R"j({"hp":"600 km","ha":"1200 km","i":"30 degrees"})j", "argp_rate_deg_day"},
        {"Prop Breguet range: eta 0.8, SFC 0.45 pounds per horsepower-hour, L/D 13, W0 5000 pounds, W1 4300 pounds",
         "SOLVED", "skyv_breguet_range_prop", R"j({"eta":0.8,"c":"0.45 lb/(hp*h)","LD":13.0,"W0":"5000 lb","W1":"4300 lb"})j", "R"},
};

TEST(ModelAskTable, NumbersThatNameAThingAndFractionsOfTheChord) {
    expect_cases(std::begin(kNamesAndFractions), std::end(kNamesAndFractions));
    // A model number is no weight; a five-digit NACA section is no four-digit one.
    for (const char* q : {"What is the wing loading of a 747?", "Zero-lift angle of a NACA 23012 section at 3 deg?"})
        expect_never_solved(q);
}


// A gas other than air is read when the question states every property of
// the gas that the capability takes; otherwise the reply says the fluid is air.
const Case kOtherGases[] = {
        {"Choked mass flow of argon with gamma 1.67 and R = 208 J/(kg*K) through a 10 cm^2 throat from 500 kPa and 300 K?",
         "SOLVED", "skyv_choked_mass_flow", R"j({"p0":"500 kPa","T0":"300 K","A":"10 cm^2","gamma":1.67,"R":"208 J/(kg*K)"})j", "mdot"},
        {"Helium flow at Mach 3 with gamma = 1.667: what is the stagnation-to-static temperature ratio?",
         "SOLVED", "skyv_isentropic_flow", R"j({"M":3.0,"gamma":1.667})j", "T0_T"},
        {"Normal shock in helium (γ = 5/3) at M1 = 2: downstream Mach?",
         "SOLVED", "skyv_normal_shock", R"j({"M1":2.0,"gamma":1.6666666666666667})j", "M2"},
};

TEST(ModelAskTable, AnotherGasWithItsPropertiesStated) {
    expect_cases(std::begin(kOtherGases), std::end(kOtherGases));
    for (const char* q : {"Choked mass flow of argon (gamma 1.67) through a 10 cm^2 throat from 500 kPa and 300 K?",
                          "Normal shock in helium at M1 = 2: downstream Mach?",
                          "Speed of sound in CO2 at 300 K with gamma 1.29?"}) {
        SCOPED_TRACE(q);
        expect_never_solved(q);
    }
    qn::Json r = ask("Normal shock in helium at M1 = 2: downstream Mach?");
    EXPECT_NE(r["message"].text().find("air"), std::string::npos) << r["message"].text();
}

// Values that come as lists or pairs: per-stage lists without brackets and
// stage by stage, position vectors by their order words, perigee x apogee
// altitudes, and the two ends of a pair of inputs of one stem.
const Case kListsAndPairs[] = {
        // A list with a unit after it.
        {"Multistage rocket: Isp = [290, 340], m0 = [120, 30] t, mf = [40, 10] t. Total delta-v?",
         "SOLVED", "skyv_multistage_delta_v", R"j({"Isp":[290,340],"m0":[120000.0,30000.0],"mf":[40000.0,10000.0]})j", "dv"},
        // Lists written without brackets: a unit after each number or after the last, thousands
        // separators inside; the words before a list name its input, "ignition" and "burnout" its end.
        {"Three-stage rocket with Isp 270, 310 and 420 s, ignition masses 500,000, 150,000 and 40,000 kg and burnout masses 180,000, 50,000 and 12,000 kg: total delta-v?",
         "SOLVED", "skyv_multistage_delta_v", R"j({"Isp":[270.0,310.0,420.0],"m0":[500000.0,150000.0,40000.0],"mf":[180000.0,50000.0,12000.0]})j", "dv"},
        {"Two-stage rocket, Isp 290 s and 340 s, masses at ignition 120 t and 30 t, at burnout 40 t and 10 t: delta-v of each stage?",
         "SOLVED", "skyv_multistage_delta_v", R"j({"Isp":[290.0,340.0],"m0":[120000.0,30000.0],"mf":[40000.0,10000.0]})j", "dv_stages"},
        // Values written stage by stage, "from X to Y" the ignition and burnout masses.
        {"First stage: Isp 300 s, from 200 t to 80 t. Second stage: Isp 350 s, from 60 t to 20 t. What is the total delta-v of the rocket?",
         "SOLVED", "skyv_multistage_delta_v", R"j({"Isp":[300.0,350.0],"m0":[200000.0,60000.0],"mf":[80000.0,20000.0]})j", "dv"},
        {"Total delta-v of a two-stage rocket: first stage Isp 280 s, ignition mass 50 t, burnout mass 20 t; second stage Isp 330 s, ignition mass 15 t, burnout mass 5 t.",
         "SOLVED", "skyv_multistage_delta_v", R"j({"Isp":[280.0,330.0],"m0":[50000.0,15000.0],"mf":[20000.0,5000.0]})j", "dv"},
        {"Total delta-v: the lower stage has Isp 290 s and burns from 120 t to 40 t; the upper stage has Isp 340 s and burns from 30 t to 10 t",
         "SOLVED", "skyv_multistage_delta_v", R"j({"Isp":[290.0,340.0],"m0":[120000.0,30000.0],"mf":[40000.0,10000.0]})j", "dv"},
        // One value that every stage shares, when the number of stages is known.
        {"Multistage rocket: both stages have Isp 300 s; ignition masses 100 t and 30 t, burnout masses 40 t and 10 t. Total delta-v?",
         "SOLVED", "skyv_multistage_delta_v", R"j({"Isp":[300.0,300.0],"m0":[100000.0,30000.0],"mf":[40000.0,10000.0]})j", "dv"},
        // A count of stages is read, and must agree with the lists.
        {"3-stage optimal staging with Isp 280 s, 320 s and 450 s, eps 0.07, 0.09 and 0.12, delta-v 9.5 km/s and a 5 t payload: minimum lift-off mass?",
         "SOLVED", "skyv_optimal_staging", R"j({"Isp":[280.0,320.0,450.0],"eps":[0.07,0.09,0.12],"dv":"9.5 km/s","m_pl":"5 t"})j", "m0"},
        {"A 2-stage rocket: Isp 300 s and 350 s, ignition masses 100 t, 30 t and 10 t, burnout masses 40 t and 10 t: total delta-v?",
         "NEEDS_INPUT", "skyv_multistage_delta_v", R"j({"Isp":[300.0,350.0],"m0":[100000.0,30000.0,10000.0],"mf":[40000.0,10000.0]})j", "dv"},
        // A stage that leaves an input out is not read as a shorter list.
        {"Two-stage rocket: stage 1 has Isp 290 s and goes from 120,000 kg to 40,000 kg; stage 2 has Isp 340 s. Total delta-v?",
         "NEEDS_INPUT", "skyv_multistage_delta_v", R"j({"Isp":[290.0,340.0]})j", "dv"},
        // Positions: parentheses with blanks, from/to, initial/final, arrival, first/second.
        {"Lambert transfer from (5000, 10000, 2100) km to (-14600, 2500, 7000) km in 60 minutes: departure velocity?",
         "SOLVED", "skyv_lambert_problem", R"j({"r1":[5000.0,10000.0,2100.0],"r2":[-14600.0,2500.0,7000.0],"tof":"60 minutes"})j", "v1"},
        {"Lambert: initial position (7000, 0, 0) km, final position (0, 7000, 0) km, time of flight 1 h; transfer angle?",
         "SOLVED", "skyv_lambert_problem", R"j({"r1":[7000.0,0.0,0.0],"r2":[0.0,7000.0,0.0],"tof":"1 h"})j", "dtheta_deg"},
        {"Lambert's problem, arrival at [0, 7000, 0] km from [7000, 0, 0] km in 30 min: transfer angle?",
         "SOLVED", "skyv_lambert_problem", R"j({"r1":[7000,0,0],"r2":[0,7000,0],"tof":"30 min"})j", "dtheta_deg"},
        {"Lambert problem, first position [7000, 0, 0] km, second position [0, 7000, 0] km, 30 min flight time, transfer angle?",
         "SOLVED", "skyv_lambert_problem", R"j({"r1":[7000,0,0],"r2":[0,7000,0],"tof":"30 min"})j", "dtheta_deg"},
        {"Lambert problem with r1 = 7000, 0, 0 km and r2 = 0, 7000, 0 km, tof 30 min: transfer angle?",
         "SOLVED", "skyv_lambert_problem", R"j({"r1":[7000.0,0.0,0.0],"r2":[0.0,7000.0,0.0],"tof":"30 min"})j", "dtheta_deg"},
        // Words that name both positions alike leave them in the order written; a list of the wrong length is not read.
        {"Lambert's problem with positions [7000, 0, 0] and [0, 7000, 0] km and 1 h of flight: transfer angle?",
         "SOLVED", "skyv_lambert_problem", R"j({"r1":[7000,0,0],"r2":[0,7000,0],"tof":"1 h"})j", "dtheta_deg"},
        {"Lambert transfer angle from [7000, 0, 0] km to [0, 7000] km in 30 min",
         "NEEDS_INPUT", "skyv_lambert_problem", R"j({"r1":[7000,0,0],"tof":"30 min"})j", "dtheta_deg"},
        // Perigee x apogee altitudes joined by x, by, / or written close: the lower is the perigee.
        {"Apsidal rotation rate for a 500 by 7000 km orbit inclined 30 degrees, in degrees per day?",
         "SOLVED", "skyv_j2_apsidal_rotation", R"j({"hp":"500 km","ha":"7000 km","i":"30 degrees"})j", "argp_rate_deg_day"},
        {"Line of apsides rotation for a 300 km x 3000 km orbit, inclination 50 deg: degrees per day?",
         "SOLVED", "skyv_j2_apsidal_rotation", R"j({"hp":"300 km","ha":"3000 km","i":"50 deg"})j", "argp_rate_deg_day"},
        {"Nodal regression rate for a 500/40000 km orbit at 63.4 deg inclination, degrees per day?",
         "SOLVED", "skyv_j2_nodal_regression", R"j({"hp":"500 km","i":"63.4 deg","ha":"40000 km"})j", "raan_rate_deg_day"},
        {"Nodal regression rate for a 40000x500 km orbit at 63.4 deg inclination, degrees per day?",
         "SOLVED", "skyv_j2_nodal_regression", R"j({"hp":"500 km","i":"63.4 deg","ha":"40000 km"})j", "raan_rate_deg_day"},
        // A circular orbit: the perigee alone when the apogee's default is a circular orbit, else both.
        {"Nodal regression rate for an 800 km circular orbit at 98.6 deg inclination in degrees per day?",
         "SOLVED", "skyv_j2_nodal_regression", R"j({"hp":"800 km","i":"98.6 deg"})j", "raan_rate_deg_day"},
        {"Rotation of the line of apsides for a 600 km circular orbit at 45 deg",
         "INVALID_INPUT", "skyv_j2_apsidal_rotation", R"j({"hp":"600 km","ha":"600 km","i":"45 deg"})j", "argp_rate_deg_day"},
        // An altitude is read only when its words name an orbit's altitude.
        {"Nodal regression of an orbit with semi-major axis 7000 km at 45 deg",
         "NEEDS_INPUT", "skyv_j2_nodal_regression", R"j({"i":"45 deg"})j", "raan_rate_deg_day"},
        // The ends of a pair of one stem named by order words before or after the value.
        {"Jet endurance with TSFC 0.6 1/h and L/D 15, starting at 60,000 lb and ending at 48,000 lb?",
         "SOLVED", "skyv_breguet_endurance_jet", R"j({"c":"0.6 1/h","LD":15.0,"W0":"60000 lb","W1":"48000 lb"})j", "E"},
        {"How far can a jet fly at 230 m/s with TSFC 0.6 1/h and L/D 16 if it weighs 300 kN at takeoff and 240 kN on landing?",
         "SOLVED", "skyv_breguet_range_jet", R"j({"V":"230 m/s","c":"0.6 1/h","LD":16.0,"W0":"300 kN","W1":"240 kN"})j", "R"},
        {"Breguet range for a prop plane, efficiency 0.8, BSFC 0.5 lb/(hp*h), L/D 13, 3200 lb before and 2800 lb after the cruise",
         "SOLVED", "skyv_breguet_range_prop", R"j({"eta":0.8,"c":"0.5 lb/(hp*h)","LD":13.0,"W0":"3200 lb","W1":"2800 lb"})j", "R"},
        {"How long to climb with sea-level rate of climb 20 m/s and absolute ceiling 14 km, starting at 3 km and ending at 9 km?",
         "SOLVED", "skyv_time_to_climb", R"j({"RC0":"20 m/s","Hc":"14 km","h1":"3 km","h2":"9 km"})j", "t"},
        {"Jet endurance, TSFC 0.6 1/h, L/D 15, weight 60,000 lb at the beginning and 48,000 lb at the end?",
         "SOLVED", "skyv_breguet_endurance_jet", R"j({"c":"0.6 1/h","LD":15.0,"W0":"60000 lb","W1":"48000 lb"})j", "E"},
        {"Rocket delta-v: Isp 300 s, mass 1000 kg before and 400 kg after the maneuver",
         "SOLVED", "skyv_rocket_delta_v", R"j({"Isp":"300 s","m0":"1000 kg","mf":"400 kg"})j", "dv"},
        {"How many hours can a piston single hold at 5000 ft with propeller efficiency 0.82, BSFC 0.5 lb/(hp*h), CL 0.8, CD 0.05, wing 160 ft^2, starting at 2300 lb and ending at 2000 lb?",
         "SOLVED", "skyv_prop_endurance_constant_altitude", R"j({"eta":0.82,"c":"0.5 lb/(hp*h)","CL":0.8,"CD":0.05,"S":"160 ft^2","h":"5000 ft","W0":"2300 lb","W1":"2000 lb"})j", "E_h"},
        {"Time to climb between 2,000 m and 8,000 m with RC0 15 m/s and an absolute ceiling of 12 km?",
         "SOLVED", "skyv_time_to_climb", R"j({"RC0":"15 m/s","Hc":"12 km","h1":"2000 m","h2":"8000 m"})j", "t"},
        // The start of a path in the unit of its end; an arrow for "to".
        {"Jet endurance with TSFC 0.6 1/h and L/D 16, weight dropping from 200 to 150 kN?",
         "SOLVED", "skyv_breguet_endurance_jet", R"j({"c":"0.6 1/h","LD":16.0,"W0":"200 kN","W1":"150 kN"})j", "E"},
        {"Rocket delta-v with Isp 300 s, mass 12 t -> 4 t",
         "SOLVED", "skyv_rocket_delta_v", R"j({"Isp":"300 s","m0":"12 t","mf":"4 t"})j", "dv"},
        {"Range of a jet at 250 m/s with TSFC 0.7 1/h and L/D 15 that takes off at 80 t and lands at 62 t?",
         "SOLVED", "skyv_breguet_range_jet", R"j({"V":"250 m/s","c":"0.7 1/h","LD":15.0,"W0":"80 t","W1":"62 t"})j", "R"},
        // the word of one end does not forbid the other end's value
        {"Delta-v of a rocket with Isp 320 s going from 50 t at liftoff down to 18 t at burnout",
         "SOLVED", "skyv_rocket_delta_v", R"j({"Isp":"320 s","m0":"50 t","mf":"18 t"})j", "dv"},
        // Two ends named together, then two values in the same order.
        {"Jet endurance with TSFC 0.6 1/h and L/D 16, final and initial weights 150 kN and 200 kN?",
         "SOLVED", "skyv_breguet_endurance_jet", R"j({"c":"0.6 1/h","LD":16.0,"W0":"200 kN","W1":"150 kN"})j", "E"},
        {"Rocket delta-v with Isp 300 s and ignition and burnout masses of 12 and 4 t",
         "SOLVED", "skyv_rocket_delta_v", R"j({"Isp":"300 s","m0":"12 t","mf":"4 t"})j", "dv"},
        {"Apsidal rotation for apogee and perigee altitudes of 40,000 km and 500 km at 63 deg inclination, degrees per day?",
         "SOLVED", "skyv_j2_apsidal_rotation", R"j({"hp":"500 km","ha":"40000 km","i":"63 deg"})j", "argp_rate_deg_day"},
        {"Apsidal rotation for perigee and apogee radii of 6878 and 46378 km at 63 deg inclination, degrees per day?",
         "NEEDS_INPUT", "skyv_j2_apsidal_rotation", R"j({"i":"63 deg"})j", "argp_rate_deg_day"},
        // "ending" alone names the end weight; the start is still needed.
        {"Jet endurance with TSFC 0.6 1/h and L/D 15, ending at 48,000 lb?",
         "NEEDS_INPUT", "skyv_breguet_endurance_jet", R"j({"c":"0.6 1/h","LD":15.0,"W1":"48000 lb"})j", "E"},
};

TEST(ModelAskTable, ListsAndPairs) {
    expect_cases(std::begin(kListsAndPairs), std::end(kListsAndPairs));
    // Masses and radii that are not the ends of the pair: never read as them.
    for (const char* q : {"Two-stage rocket: Isp 290 s and 340 s, propellant masses 80 t and 20 t, burnout masses 40 t and 10 t: total delta-v?",
                          "Rocket delta-v with Isp 300 s, propellant mass 8 t and burnout mass 4 t",
                          "Jet endurance, TSFC 0.6 1/h, L/D 15, fuel weight 10,000 lb and final weight 48,000 lb?",
                          "Bi-elliptic transfer with initial and final orbit radii 6678 and 42164 km via a 100000 km apoapsis: total delta-v?",
                          "Apsidal rotation for an orbit with radii 6878 x 46378 km at 63 deg inclination, degrees per day?"})
        expect_never_solved(q);
}

// Results that share a name: the words that tell them apart decide, never the
// words of the capability itself or of a stated value; a result in a fixed unit
// asked in another is the result it extends; "how fast" a thing moves is a
// speed, how fast anything else happens is a rate; words after the values that
// only restate an assumption ask for nothing.
const Case kResultsThatShareAName[] = {
        {"What total delta-v does a bi-elliptic transfer from 400 km to 60,000 km through a 200,000 km apoapsis need?",
         "SOLVED", "skyv_bielliptic_transfer", R"j({"h1":"400 km","h2":"60000 km","hb":"200000 km"})j", "dv"},
        {"Bi-elliptic transfer h1 = 400 km, h2 = 60000 km, hb = 200000 km: what is the delta-v of the Hohmann transfer between the same orbits?",
         "SOLVED", "skyv_bielliptic_transfer", R"j({"h1":"400 km","h2":"60000 km","hb":"200000 km"})j", "dv_hohmann"},
        {"Gravity loss with Isp=250 s, m0=2000 kg, mf=900 kg, tb=60 s, vertical",
         "SOLVED", "skyv_delta_v_gravity_loss", R"j({"Isp":"250 s","m0":"2000 kg","mf":"900 kg","tb":"60 s"})j", "loss"},
        {"Nodal regression rate in rad/s for hp = 500 km, ha = 800 km, i = 60 deg",
         "SOLVED", "skyv_j2_nodal_regression", R"j({"hp":"500 km","i":"60 deg","ha":"800 km"})j", "raan_rate"},
        {"Nodal regression rate in degrees per day for hp = 500 km, ha = 800 km, i = 60 deg",
         "SOLVED", "skyv_j2_nodal_regression", R"j({"hp":"500 km","i":"60 deg","ha":"800 km"})j", "raan_rate_deg_day"},
        {"How fast does the line of apsides rotate for perigee 500 km, apogee 2000 km, i = 40 deg?",
         "SOLVED", "skyv_j2_apsidal_rotation", R"j({"hp":"500 km","ha":"2000 km","i":"40 deg"})j", "argp_rate_deg_day"},
        {"How fast does a satellite go in a circular orbit at 500 km?",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"500 km"})j", "v"},
        {"How fast does a jet of 60 kN with 25 m^2 of wing stall at sea level with CLmax 1.5?",
         "SOLVED", "skyv_stall_speed", R"j({"W":"60 kN","S":"25 m^2","CLmax":1.5,"h":"0 m"})j", "V_stall"},
        // "total" before a pressure is its stagnation value, before a delta-v the sum
        {"What's the total pressure ratio across a normal shock at Mach 2?",
         "SOLVED", "skyv_normal_shock", R"j({"M1":2.0})j", "p02_p01"},
        {"Bi-elliptic h1 = 300 km, h2 = 40000 km, hb = 100000 km: total delta-v?",
         "SOLVED", "skyv_bielliptic_transfer", R"j({"h1":"300 km","h2":"40000 km","hb":"100000 km"})j", "dv"},
        // an abbreviation is the words it stands for ("TAS" of a true airspeed), and
        // a note in parentheses of a result in other units does not ask for it
        {"Stall speed TAS for W = 12 kN, S = 16 m^2, CLmax 1.5 at 2000 m?",
         "SOLVED", "skyv_stall_speed", R"j({"W":"12 kN","S":"16 m^2","CLmax":1.5,"h":"2000 m"})j", "V_stall"},
        {"Stall speed in knots for W = 12 kN, S = 16 m^2, CLmax 1.5 at 2000 m?",
         "SOLVED", "skyv_stall_speed", R"j({"W":"12 kN","S":"16 m^2","CLmax":1.5,"h":"2000 m"})j", "V_stall_kt"},
        {"W = 12 kN, S = 16 m^2, CLmax 1.5, h = 2000 m: stall EAS?",
         "SOLVED", "skyv_stall_speed", R"j({"W":"12 kN","S":"16 m^2","CLmax":1.5,"h":"2000 m"})j", "EAS_stall"},
};

TEST(ModelAskTable, ResultsThatShareAName) {
    expect_cases(std::begin(kResultsThatShareAName), std::end(kResultsThatShareAName));
    // The rate of a node's drift is no orbital speed.
    expect_never_solved("How fast does the ascending node drift for a circular orbit at 600 km?");
}

// How the asked quantity is written: a polite request ("could you tell me the",
// "I would like to know the"), "delta v" written apart, a short word of the
// capability's own name ("J2"), a verb or "until" after the asked quantity, and
// the unknown of an equation ("T_min = ?").
const Case kAskedForms[] = {
        {"Can you tell me the far-wake velocity of a rotor 10 m across lifting 20 kN in hover at 1.225 kg/m^3?",
         "SOLVED", "skyv_actuator_disk_hover", R"j({"T":"20 kN","D":"10 m","rho":"1.225 kg/m^3"})j", "w"},
        {"I would like to know the orbital period of a circular orbit at 550 km.",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"550 km"})j", "T"},
        {"Tell us the wing loading for W = 80 kN and S = 40 m^2.",
         "SOLVED", "skyv_wing_loading", R"j({"W":"80 kN","S":"40 m^2"})j", "wing_loading"},
        {"I need the orbital period of a circular orbit at 550 km.",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"550 km"})j", "T"},
        {"Show me the orbital period of a circular orbit at 550 km.",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"550 km"})j", "T"},
        {"I'd like the stall speed for W = 12 kN, S = 16 m^2, CLmax 1.5 at 2000 m.",
         "SOLVED", "skyv_stall_speed", R"j({"W":"12 kN","S":"16 m^2","CLmax":1.5,"h":"2000 m"})j", "V_stall"},
        {"whats the delta v for Isp 300 s, m0 = 5000 kg, mf = 2000 kg",
         "SOLVED", "skyv_rocket_delta_v", R"j({"Isp":"300 s","m0":"5000 kg","mf":"2000 kg"})j", "dv"},
        {"J2 nodal regression rate in rad/s for hp = 700 km, i = 98 deg",
         "SOLVED", "skyv_j2_nodal_regression", R"j({"hp":"700 km","i":"98 deg"})j", "raan_rate"},
        {"How long until apogee for a vertical rocket with Isp 250 s, m0 100 kg, mf 40 kg and a 20 s burn?",
         "SOLVED", "skyv_vertical_rocket_trajectory", R"j({"Isp":"250 s","m0":"100 kg","mf":"40 kg","tb":"20 s"})j", "t_apex"},
        {"What inclination would make a 600 km circular orbit sun-synchronous?",
         "SOLVED", "skyv_sun_synchronous_inclination", R"j({"h":"600 km"})j", "i_deg"},
        {"Orbit at h = 900 km: T_min = ?",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"900 km"})j", "T_min"},
        // how high a thing goes is the top it reaches, unless the question says when;
        // how many times a day it goes round, its revolutions; how much the flow is
        // deflected, its deflection (never the burnout height of a "burnout mass")
        {"A sounding rocket has an Isp of 250 s, 900 kg at lift-off, a burnout mass of 350 kg and a 35 s burn. How high does it go?",
         "SOLVED", "skyv_vertical_rocket_trajectory", R"j({"Isp":"250 s","m0":"900 kg","mf":"350 kg","tb":"35 s"})j", "h_max"},
        {"Vertical rocket Isp 220 s, m0 80 kg, mf 30 kg, burn 15 s: how high does it get at burnout?",
         "SOLVED", "skyv_vertical_rocket_trajectory", R"j({"Isp":"220 s","m0":"80 kg","mf":"30 kg","tb":"15 s"})j", "h_b"},
        {"How many times per day does a satellite at 1200 km circle the Earth?",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"1200 km"})j", "revs_per_day"},
        {"An oblique shock at a wave angle of 50 degrees in a Mach 3 stream: by how much is the flow deflected?",
         "SOLVED", "skyv_oblique_shock_from_wave_angle", R"j({"M1":3.0,"beta":"50 degrees"})j", "theta_deg"},
        // a ratio with "max" after it, in parentheses or not, of two coefficients or not;
        // a ratio that a result's meaning writes; the last part after the values
        {"(L/D)max of a polar with CD0 0.02, AR 9 and e 0.85?",
         "SOLVED", "skyv_drag_polar_optimum", R"j({"CD0":0.02,"AR":9.0,"e":0.85})j", "LD_max"},
        {"CL/CD max for CD0 = 0.02, AR 8, e 0.8?",
         "SOLVED", "skyv_drag_polar_optimum", R"j({"CD0":0.02,"AR":8.0,"e":0.8})j", "LD_max"},
        {"W/S in lb/ft^2 for a 2,400 lb airplane with 174 ft^2 of wing?",
         "SOLVED", "skyv_wing_loading", R"j({"W":"2400 lb","S":"174 ft^2"})j", "wing_loading_psf"},
        {"W/S for W = 40 kN and S = 20 m^2?",
         "SOLVED", "skyv_wing_loading", R"j({"W":"40 kN","S":"20 m^2"})j", "wing_loading"},
        {"RC0 = 12 m/s, Hc = 10 km, from 1 km to 6 km, linear decrease of RC, time to climb?",
         "SOLVED", "skyv_time_to_climb", R"j({"RC0":"12 m/s","Hc":"10 km","h1":"1 km","h2":"6 km"})j", "t"},
        // a result's symbol less its unit, a Greek letter joined to its subscript, asked last
        {"M1=2.4, γ=1.3, θmax?",
         "SOLVED", "skyv_max_deflection_angle", R"j({"M1":2.4,"gamma":1.3})j", "theta_max_deg"},
        {"At M1 = 2, gamma 1.4, what is θmax?",
         "SOLVED", "skyv_max_deflection_angle", R"j({"M1":2.0,"gamma":1.4})j", "theta_max_deg"},
        // how big a thing is, its area (or diameter); "going to be", "come out to" after the asked quantity
        {"How large is the throat for 150 kN of thrust with pc 6 MPa, Tc 3200 K, Mw 21 g/mol, gamma 1.22, eps 25, pa 0?",
         "SOLVED", "skyv_throat_area_for_thrust", R"j({"F":"150 kN","pc":"6 MPa","Tc":"3200 K","Mw":"21 g/mol","gamma":1.22,"eps":25.0,"pa":"0 Pa"})j", "At"},
        {"What's the escape speed going to be at 900 km?",
         "SOLVED", "skyv_escape_speed", R"j({"h":"900 km"})j", "v_esc"},
        {"What does the wing loading come out to for W = 30 kN and S = 18 m^2?",
         "SOLVED", "skyv_wing_loading", R"j({"W":"30 kN","S":"18 m^2"})j", "wing_loading"},
        {"Which inclination keeps a 700 km orbit sun-synchronous?",
         "SOLVED", "skyv_sun_synchronous_inclination", R"j({"h":"700 km"})j", "i_deg"},
        {"What's the period like for a circular orbit at 500 km?",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"500 km"})j", "T"},
        // "X is what?" asks for X; "how hot" for a temperature
        {"A circular orbit at 600 km. The orbital period is what?",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"600 km"})j", "T"},
        {"How hot does the air get at the nose at 250 m/s with an outside air temperature of 220 K?",
         "SOLVED", "skyv_total_temperature", R"j({"V":"250 m/s","T":"220 K"})j", "T0"},
        // the largest or the smallest of a quantity is its maximum or its minimum
        {"What's the largest deflection angle for an attached shock at Mach 3?",
         "SOLVED", "skyv_max_deflection_angle", R"j({"M1":3.0})j", "theta_max_deg"},
        {"What is the highest lift-to-drag ratio for CD0 = 0.02, AR 8, e 0.8?",
         "SOLVED", "skyv_drag_polar_optimum", R"j({"CD0":0.02,"AR":8.0,"e":0.8})j", "LD_max"},
        // "which" after a preposition begins a relative clause, not the request
        {"What is the glide range from 2000 m, for which the glide ratio is 15?",
         "SOLVED", "skyv_glide_range", R"j({"dh":"2000 m","LD":15.0})j", "range"},
        {"What wing loading, in which the weight is 50 kN and the wing area 25 m^2, results?",
         "SOLVED", "skyv_wing_loading", R"j({"W":"50 kN","S":"25 m^2"})j", "wing_loading"},
        // a word in parentheses restates a result's name; a word cut short before the
        // word that follows it in the name
        {"What is the critical pressure coefficient for Cp0 = -0.5 with the Prandtl-Glauert rule?",
         "SOLVED", "skyv_critical_mach", R"j({"Cp0":-0.5,"rule":"prandtl-glauert"})j", "Cp_cr"},
        {"crit Mach number for Cp0 = -0.45 with the Prandtl-Glauert rule?",
         "SOLVED", "skyv_critical_mach", R"j({"Cp0":-0.45,"rule":"prandtl-glauert"})j", "M_cr"},
        {"What is the geopot height for a geometric altitude of 20 km?",
         "SOLVED", "skyv_geopotential_altitude", R"j({"h":"20 km"})j", "H"},
        {"What is the geopotential altitude for a geometric altitude of 20 km?",
         "SOLVED", "skyv_geopotential_altitude", R"j({"h":"20 km"})j", "H"},
};

TEST(ModelAskTable, HowTheAskedQuantityIsWritten) {
    expect_cases(std::begin(kAskedForms), std::end(kAskedForms));
    // a word cut short is that word only before the word that follows it in a result's name
    expect_never_solved("What is the geopot altitude for a geometric altitude of 20 km?");
}

TEST(ModelAskTable, TheThingWhoseQuantityIsAskedBelongsToTheCapability) {
    // "How fast does X move": the speed is X's. A node's or a perigee's drift
    // is no satellite's speed, whatever altitude the question gives.
    for (const char* q : {"How fast does the node of a 600 km circular orbit drift?",
                          "How fast does the line of apsides turn for an orbit at 800 km?",
                          "How quickly does the perigee of a 700 km circular orbit rotate?"})
        expect_never_solved(q);
    // ... while the vehicle, the thing itself or a case of the quantity is no other thing.
    const Case cases[] = {
        {"How fast does a satellite go in a circular orbit 400 km up?",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"400 km"})j", "v"},
        {"How long does one orbit take for a spacecraft at 1,200 km altitude?",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"1200 km"})j", "T"},
        {"At what altitude does a circular Earth orbit have a period of 100 minutes?",
         "SOLVED", "skyv_altitude_for_period", R"j({"T":"100 minutes"})j", "h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        qn::Json r = ask(c.question);
        EXPECT_EQ(r["outcome"].text(), c.outcome) << qn::json_write(r);
        EXPECT_EQ(r["capability"].is_null() ? std::string() : r["capability"].text(), c.key);
        EXPECT_EQ(qn::json_write(r["inputs"]), c.inputs);
        EXPECT_EQ(r["target"].is_null() ? std::string() : r["target"].text(), c.target);
    }
}

// The words that tell a capability from its kin, written as the verb or the
// adjective of the name's noun ("deflected" of a deflection, "lands" of a
// landing, "heated" of heat addition, "orbital" of an orbit), and a result
// asked by its symbol ("T0/T") whose pieces the capability's symbols hold.
const Case kKinWordsAndSymbols[] = {
        {"Air at Mach 3 gets deflected through 15 degrees by a wedge; downstream Mach number?",
         "SOLVED", "skyv_oblique_shock", R"j({"M1":3.0,"theta":"15 degrees"})j", "M2"},
        {"A light aircraft weighing 10 kN with a 15 m^2 wing lands at sea level with a touchdown speed of 30 m/s, braking mu 0.4, CL 0.3, CD 0.07. How long is the ground roll?",
         "SOLVED", "skyv_landing_ground_roll",
         R"j({"W":"10 kN","S":"15 m^2","h":"0 m","VTD":"30 m/s","mu":0.4,"CL":0.3,"CD":0.07})j", "s"},
        {"heated frictionless duct at M = 0.6 with gamma 1.3, find p/p*",
         "SOLVED", "skyv_rayleigh_flow", R"j({"M":0.6,"gamma":1.3})j", "p_pstar"},
        {"orbital velocity at 700 km?", "SOLVED", "skyv_circular_orbit", R"j({"h":"700 km"})j", "v"},
        {"A spacecraft circles the Earth at 1,000 km. What's its orbital speed?",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"1000 km"})j", "v"},
        {"If a satellite circles at 35,786 km, what's its period in hours?",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"35786 km"})j", "T"},
        // a case of a capability that the question does not name (a sun-synchronous
        // orbit is a circular one) tells nothing from it; named, it is that case
        {"What is the orbital period at 600 km?", "SOLVED", "skyv_circular_orbit", R"j({"h":"600 km"})j", "T"},
        {"What's the period of an orbit at 600 km?", "SOLVED", "skyv_circular_orbit", R"j({"h":"600 km"})j", "T"},
        // a better-scored capability that names no result of the question (a coverage
        // gives no time) is no choice beside one that reads the asked result
        {"How long does it take a satellite at 400 km to go around the Earth once?",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"400 km"})j", "T"},
        {"What is the orbital speed of a geostationary satellite at 35,786 km?",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"35786 km"})j", "v"},
        {"What is the sun-synchronous orbital period at 600 km?",
         "SOLVED", "skyv_sun_synchronous_inclination", R"j({"h":"600 km"})j", "period_min"},
        {"For a total-to-static pressure ratio of 3, gamma 1.4, what is T0/T?",
         "SOLVED", "skyv_mach_from_pressure_ratio", R"j({"pr":3.0,"gamma":1.4})j", "T0_T"},
        // the words of the quantities a ratio's symbol is written with, beside that symbol
        {"Fanno line, gamma 1.3, M 0.5: stagnation pressure ratio p0/p0*?",
         "SOLVED", "skyv_fanno_flow", R"j({"M":0.5,"gamma":1.3})j", "p0_p0star"},
        {"Heated constant-area duct, M = 0.4, gamma 1.4: stagnation temperature ratio T0/T0*?",
         "SOLVED", "skyv_rayleigh_flow", R"j({"M":0.4,"gamma":1.4})j", "T0_T0star"},
        {"Fanno flow at M = 2, what is the density ratio rho/rho*?",
         "SOLVED", "skyv_fanno_flow", R"j({"M":2.0})j", "rho_rhostar"},
        {"Rayleigh flow at Mach 2.4: static pressure ratio p/p*?",
         "SOLVED", "skyv_rayleigh_flow", R"j({"M":2.4})j", "p_pstar"},
};

TEST(ModelAskTable, KinWordsAsVerbsAndResultsAsSymbols) {
    expect_cases(std::begin(kKinWordsAndSymbols), std::end(kKinWordsAndSymbols));
}

// Two complete readings of the same values whose results the asked words both
// fit: the one whose result the question writes more fully ("its speed when it
// passes 40 km altitude" is no speed at peak deceleration), or, when they tie,
// the one whose capability's whole name the question writes ("maximum rate of climb").
const Case kRivalResults[] = {
        {"A 900 kg lander (CD 1.5, reference area 3 m^2) comes in ballistically at 7.2 km/s on a 12 degree path. How fast is it going when it passes 40 km altitude?",
         "SOLVED", "skyv_ballistic_entry_velocity",
         R"j({"m":"900 kg","CD":1.5,"A":"3 m^2","VE":"7.2 km/s","gamma_e":"12 degree","h":"40 km"})j", "V"},
        {"Entry probe 250 kg, CD 1.0, area 0.5 m^2, entry speed 11 km/s, path angle 20 deg: what is its speed when it crosses 50 km altitude?",
         "SOLVED", "skyv_ballistic_entry_velocity",
         R"j({"m":"250 kg","CD":1.0,"A":"0.5 m^2","VE":"11 km/s","gamma_e":"20 deg","h":"50 km"})j", "V"},
        {"Capsule of 800 kg, CD 1.3, A 4 m^2, entry at 7 km/s and 8 deg: speed at peak deceleration?",
         "SOLVED", "skyv_ballistic_entry_peak_deceleration",
         R"j({"m":"800 kg","CD":1.3,"A":"4 m^2","VE":"7 km/s","gamma_e":"8 deg"})j", "V_peak"},
        {"What is the climb angle at the speed of the best rate of climb of a jet: W 90 kN, S 40 m^2, h 3000 m, T 25 kN, CD0 0.022, AR 7, e 0.8?",
         "SOLVED", "skyv_max_rate_of_climb_jet",
         R"j({"W":"90 kN","S":"40 m^2","h":"3000 m","T":"25 kN","CD0":0.022,"AR":7.0,"e":0.8})j", "gamma_deg"},
        {"Jet with W = 70 kN, S = 28 m^2, h = 500 m, T = 18 kN, CD0 = 0.024, AR = 7, e = 0.8: climb angle at the speed for maximum rate of climb?",
         "SOLVED", "skyv_max_rate_of_climb_jet",
         R"j({"W":"70 kN","S":"28 m^2","h":"500 m","T":"18 kN","CD0":0.024,"AR":7.0,"e":0.8})j", "gamma_deg"},
        {"What is the rate of climb at the steepest climb angle for a jet with W = 80 kN, S = 30 m^2, h = 0 m, T = 20 kN, CD0 = 0.02, AR = 8, e = 0.8?",
         "SOLVED", "skyv_max_climb_angle_jet",
         R"j({"W":"80 kN","S":"30 m^2","h":"0 m","T":"20 kN","CD0":0.02,"AR":8.0,"e":0.8})j", "RC"},
};

TEST(ModelAskTable, RivalResultsTheQuestionWritesMoreFully) {
    expect_cases(std::begin(kRivalResults), std::end(kRivalResults));
}

// Words that say in what form the result is asked ("as a fraction of the
// mean chord", "in kg per square metre") or name the thing the capability is
// about by its usual letters ("LOX/LH2"): no quantity the capability lacks.
const Case kFormsOfTheResult[] = {
        {"Where is the neutral point, as a fraction of the mean chord: h_ac 0.26, a_w 5.0 per rad, a_t 4.0 per rad, St/S 0.22, lt/c 3.1, downwash gradient 0.45, cg 0.32?",
         "SOLVED", "skyv_neutral_point",
         R"j({"h_ac":0.26,"a_w":5.0,"a_t":4.0,"St_S":0.22,"lt_c":3.1,"deps":0.45,"h_cg":0.32})j", "h_n"},
        {"Characteristic velocity of LOX/LH2 products: Tc 3300 K, molar mass 13 g/mol, gamma 1.25?",
         "SOLVED", "skyv_characteristic_velocity", R"j({"Tc":"3300 K","Mw":"13 g/mol","gamma":1.25})j", "c_star"},
        {"Wing loading in kg per square metre for a 9,000 kg aircraft with a 30 m^2 wing?",
         "SOLVED", "skyv_wing_loading", R"j({"W":"9000 kg","S":"30 m^2"})j", "wing_loading_kg_m2"},
        {"What is the wing loading of a 2,000 lb airplane with 160 sq ft of wing, in pounds per square foot?",
         "SOLVED", "skyv_wing_loading", R"j({"W":"2000 lb","S":"160 sq ft"})j", "wing_loading_psf"},
        {"What's c* of LOX/RP-1 products, Tc 3500 K, Mw 22 g/mol, gamma 1.2?",
         "SOLVED", "skyv_characteristic_velocity", R"j({"Tc":"3500 K","Mw":"22 g/mol","gamma":1.2})j", "c_star"},
        // "ISA" of a capability that reads the standard atmosphere, wherever it is written
        {"Reynolds number at 80 m/s and 3000 m altitude, ISA, chord 2 m?",
         "SOLVED", "skyv_flight_condition", R"j({"V":"80 m/s","h":"3000 m","L":"2 m"})j", "Re"},
        {"what is the ISA dynamic pressure at 5 km for 150 m/s?",
         "SOLVED", "skyv_flight_condition", R"j({"V":"150 m/s","h":"5 km"})j", "q"},
        {"TAS 300 kt at a pressure altitude of 25,000 ft, standard temperature: what CAS will the ASI show?",
         "SOLVED", "skyv_calibrated_airspeed", R"j({"V":"300 kt","hp":"25000 ft"})j", "CAS"},
        // a slope "per rad" written apart, and a ratio of two of the capability's quantities in words
        {"Cm_alpha for h_ac 0.25, a_w 5.0 /rad, a_t 4.0 /rad, tail area / wing area 0.2, lt/c 3, downwash slope 0.4, h_cg 0.3?",
         "SOLVED", "skyv_neutral_point",
         R"j({"h_ac":0.25,"a_w":5.0,"a_t":4.0,"St_S":0.2,"lt_c":3.0,"deps":0.4,"h_cg":0.3})j", "Cm_alpha"},
        // a fraction of something the capability does not have is no form of its result
        {"Find the neutral point as a fraction of the fuselage length for h_ac 0.26, a_w 5.0 per rad, a_t 4.0 per rad, St/S 0.22, lt/c 3.1, downwash gradient 0.45, cg 0.32",
         "NEEDS_INPUT", "skyv_neutral_point",
         R"j({"h_ac":0.26,"a_w":5.0,"a_t":4.0,"St_S":0.22,"lt_c":3.1,"deps":0.45,"h_cg":0.32})j", "h_n"},
        // a unit asked that the read result is not measured in: the asked result is
        // another (or none the capability gives), never this one
        {"TAS 300 kt, course 090, wind from 180 at 40 kt. Wind correction angle in knots?",
         "NEEDS_INPUT", "skyv_wind_triangle",
         R"j({"TAS":"300 kt","course":"090 deg","wind_from":"180 deg","wind_speed":"40 kt"})j", "wca_deg"},
        {"What is the Mach number behind a normal shock at M1 = 2 in m/s?",
         "NEEDS_INPUT", "skyv_normal_shock", R"j({"M1":2.0})j", "M2"},
        {"Sounding rocket: Isp 230 s, lift-off mass 500 kg, burnout mass 200 kg, burn time 30 s, no drag. Apogee in seconds?",
         "NEEDS_INPUT", "skyv_vertical_rocket_trajectory",
         R"j({"Isp":"230 s","m0":"500 kg","mf":"200 kg","tb":"30 s"})j", "h_max"},
        // "X = ?" after the values asks for X
        {"hover, T=400 N, D=0.8 m, rho=1.2 kg/m3, far wake velocity = ?",
         "SOLVED", "skyv_actuator_disk_hover", R"j({"T":"400 N","D":"0.8 m","rho":"1.2 kg/m3"})j", "w"},
        {"Isp 300 s, m0 = 1000 kg, mf = 400 kg, ideal delta-v = ?",
         "SOLVED", "skyv_rocket_delta_v", R"j({"Isp":"300 s","m0":"1000 kg","mf":"400 kg"})j", "dv"},
        // a unit alone at the end asks for the result in it; a ratio of capitals is no unit
        {"W/S for 2,550 lb and 174 ft^2, psf?",
         "SOLVED", "skyv_wing_loading", R"j({"W":"2550 lb","S":"174 ft^2"})j", "wing_loading_psf"},
        {"How far can my piston twin go? sfc 270 g/(kW*h); prop efficiency 0.8; L/D 11; takeoff mass 5,000 kg, landing mass 4,200 kg. km please.",
         "SOLVED", "skyv_breguet_range_prop",
         R"j({"eta":0.8,"c":"270 g/(kW*h)","LD":11.0,"W0":"5000 kg","W1":"4200 kg"})j", "R_km"},
        {"W = 600 kN, S = 122 m^2, W/S?", "SOLVED", "skyv_wing_loading", R"j({"W":"600 kN","S":"122 m^2"})j", "wing_loading"},
        // "X = value, Y?" asks for Y; a case of a capability the question does not name gives way to it
        {"nu = 26.38 deg, M?", "SOLVED", "skyv_mach_from_prandtl_meyer", R"j({"nu":"26.38 deg"})j", "M"},
        {"What's the orbital period, in minutes, of a circular orbit at 800 km altitude?",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"800 km"})j", "T_min"},
        // fuel asked of weights called weights, though written in pounds
        {"How much fuel for 2,500 nmi at 470 KTAS, TSFC 0.58/hr, L/D 18, start weight 200,000 lb?",
         "SOLVED", "skyv_jet_fuel_for_range",
         R"j({"R":"2500 nmi","V":"470 kt","c":"0.58 1/hr","LD":18.0,"W0":"200000 lb"})j", "Wf"},
        // the last part after the values, set off by a comma or a spaced dash, with a unit asked in
        {"oblique shock, mach 2.5, deflection 15 degrees, weak shock - downstream mach number",
         "SOLVED", "skyv_oblique_shock", R"j({"M1":2.5,"theta":"15 degrees","branch":"weak"})j", "M2"},
        {"perigee 250 km apogee 1500 km inclination 30 degrees, J2 node drift in deg/day?",
         "SOLVED", "skyv_j2_nodal_regression", R"j({"hp":"250 km","i":"30 degrees","ha":"1500 km"})j",
         "raan_rate_deg_day"},
        // values after words that describe their thing, and the result asked after the last comma
        {"prograde lambert arc from [7000, 0, 0] km to [0, 8000, 0] km in 2 hours, arrival velocity?",
         "SOLVED", "skyv_lambert_problem",
         R"j({"r1":[7000,0,0],"r2":[0,8000,0],"tof":"2 hours","direction":"prograde"})j", "v2"},
        // a heading names the result; a last part that states a value asks for nothing
        {"Stall speed: 2,400 lb, 170 ft^2, CLmax 1.5, sea level?",
         "SOLVED", "skyv_stall_speed", R"j({"W":"2400 lb","S":"170 ft^2","CLmax":1.5,"h":"0 m"})j", "V_stall"},
        // what the asking clause says is lost is the capability's loss
        {"how much dv do i lose to gravity going straight up for 150 s, isp 300 s, m0 50 t, mf 20 t",
         "SOLVED", "skyv_delta_v_gravity_loss", R"j({"Isp":"300 s","m0":"50 t","mf":"20 t","tb":"150 s"})j", "loss"},
        // a ratio named as a value is no ratio asked
        {"How far can a jet fly at 850 km/h with a TSFC of 1.7e-5 kg/(N*s) and lift-to-drag ratio 15 while its mass drops from 60 t to 48 t?",
         "SOLVED", "skyv_breguet_range_jet",
         R"j({"V":"850 km/h","c":"1.7e-5 kg/(N*s)","LD":15.0,"W0":"60 t","W1":"48 t"})j", "R"},
        // a short question after values whose opening words name a value: the words after the last comma
        {"Mach 3 flow, shock angle 30 deg, flow deflection angle?",
         "SOLVED", "skyv_oblique_shock_from_wave_angle", R"j({"M1":3.0,"beta":"30 deg"})j", "theta_deg"},
        {"Mach 2.5 flow, shock angle 40 deg, what is the wedge angle?",
         "SOLVED", "skyv_oblique_shock_from_wave_angle", R"j({"M1":2.5,"beta":"40 deg"})j", "theta_deg"},
        {"Mach 2.5 flow, wedge angle 15 deg, what is the wave angle?",
         "SOLVED", "skyv_oblique_shock", R"j({"M1":2.5,"theta":"15 deg"})j", "beta_deg"},
        {"TAS 480 kt, SAT -56.5 C, TAT?",
         "SOLVED", "skyv_total_temperature", R"j({"V":"480 kt","T":"-56.5 C"})j", "T0"},
        // a result that holds at a point its meaning names, asked at another point
        {"Ballistic re-entry: mass 1000 kg, Cd 1.0, area 1.5 m^2, entry speed 7.5 km/s, entry angle 10 degrees. What is its speed at that altitude?",
         "NEEDS_INPUT", "skyv_ballistic_entry_velocity",
         R"j({"m":"1000 kg","CD":1.0,"A":"1.5 m^2","VE":"7.5 km/s","gamma_e":"10 degrees"})j", "V"},
        // ... but a mass unit fits a weight
        {"Ballistic coefficient in lb/ft^2 of a 900 kg body, Cd 0.5, frontal area 0.8 m^2?",
         "SOLVED", "skyv_ballistic_coefficient", R"j({"m":"900 kg","CD":0.5,"A":"0.8 m^2"})j", "beta_psf"},
};

TEST(ModelAskTable, TheFormOfTheResultAndTheThingByItsLetters) {
    expect_cases(std::begin(kFormsOfTheResult), std::end(kFormsOfTheResult));
}

TEST(ModelAskTable, AFlowNamedByItsProperNameIsNoOtherFlow) {
    // "Rayleigh flow", "Fanno flow": a normal shock's ratios are no answer,
    // however well its result's words fit the asked ones.
    for (const char* q : {"Rayleigh flow at Mach 1.8: what is the static pressure ratio?",
                          "Fanno flow at M 2.2: static pressure ratio?",
                          "Rayleigh flow at Mach 1.8 — stagnation pressure ratio?",
                          "Fanno flow, M = 1.6, gamma 1.4: temperature ratio?",
                          // words of another quantity than the ratio's symbol is written with
                          "Rayleigh flow at Mach 1.8: stagnation temperature ratio T/T*?",
                          "Fanno flow at M 0.4: density ratio p/p*?"})
        expect_never_solved(q);
    // ... and its ratio written as its symbol is its own.
    qn::Json r = ask("Rayleigh flow at Mach 1.8: static pressure ratio p/p*?");
    EXPECT_EQ(r["capability"].text(), "skyv_rayleigh_flow") << qn::json_write(r);
    EXPECT_EQ(r["target"].text(), "p_pstar");
}

TEST(ModelAskTable, LeavingOutWhatNoCapabilityModels) {
    // "neglecting instrument error": no capability has it, so leaving it out
    // changes no reading; leaving out what the capability does have does.
    qn::Json r = ask("TAS 220 kt at a pressure altitude of 12,000 ft: what CAS does the airspeed indicator read, "
                     "neglecting instrument error?");
    EXPECT_EQ(r["outcome"].text(), "SOLVED") << qn::json_write(r);
    EXPECT_EQ(r["capability"].text(), "skyv_calibrated_airspeed");
    expect_never_solved("What is the CAS for 200 kt TAS at 10,000 ft, ignoring compressibility?");
}

TEST(ModelAskTable, CasesTheCapabilityDoesNotCover) {
    // A count of whole revolutions for a transfer of less than one, and the
    // distance over an obstacle for a ground roll: never answered.
    for (const char* q : {"Multi-revolution Lambert problem from [8000, 0, 0] km to [0, 9000, 0] km in 30 hours",
                          "Lambert's problem for a three-rev transfer from [7000, 0, 0] km to [0, 8000, 0] km in 40 hours",
                          "Landing distance over a 50 ft obstacle for W = 60 kN, S = 25 m^2, sea level, touchdown 40 m/s, mu 0.4, CL 0.3, CD 0.08?",
                          "Takeoff distance to clear a 35 ft obstacle: W 80 kN, S 30 m^2, T 25 kN, sea level, mu 0.02, CL 0.5, CD 0.06, VLO 70 m/s"})
        expect_never_solved(q);
    // An input asked for by what it brings about, and a result asked by a word that
    // only an input of this capability has but a kin capability's result has.
    for (const char* q : {"What pressure altitude would give a density altitude of 8000 ft when the OAT is 30 deg C?",
                          "Which Isp will give a delta-v of 3 km/s with m0 = 1000 kg and mf = 400 kg?",
                          // words the capability lacks before the values still count when the phrase
                          // after them is read; a case opposite to the capability's own
                          "drag coefficient at a Reynolds number of 3 million and 4 degrees angle of attack?",
                          "Isothermal flow with friction in a long gas pipeline at Mach 0.5: what's f L*/D for the isothermal case?",
                          // the asked quantity is a value the question gives
                          "V=250 m/s h=11 km altitude?",
                          // a case of the capability's thing that it does not model
                          "Mach 2.4 flow, wedge 12 degrees: what angle does the reflected shock make with the wall?",
                          "Swept wing, aspect ratio 8, alpha 5 deg from zero lift: lift coefficient by lifting-line theory?",
                          // heated flow of an isentropic capability; a kin capability's extreme
                          "For frictionless constant-area flow with heating at Mach 0.7 in a gas with γ = 1.3, what is the stagnation pressure ratio p0/p?",
                          "Steepest climb angle of a propeller airplane: weight 11 kN, wing 16 m^2, 120 kW shaft power, prop efficiency 0.8, CD0 0.028, AR 7.4, e 0.8, sea level?"})
        expect_never_solved(q);
    // the perigee's drift is the rotation of the apsides, never the node's
    for (const char* q : {"What is the perigee drift for perigee 700 km, apogee 2000 km, inclination 28.5 deg?",
                          "J2 argument-of-perigee drift for hp=700 km, ha=2000 km, i=28.5 deg, in rad/s please",
                          "J2 argument of perigee drift: hp=300 km, ha=3000 km, i=28.5 deg"}) {
        SCOPED_TRACE(q);
        qn::Json p = ask(q);
        if (p["outcome"].text() == "SOLVED") { EXPECT_EQ(p["capability"].text(), "skyv_j2_apsidal_rotation"); }
        EXPECT_NE(p["capability"].is_null() ? std::string() : p["capability"].text(), "skyv_j2_nodal_regression");
    }
    qn::Json r = ask("Lambert's problem from [7000, 0, 0] km to [0, 9000, 0] km in 2 hours: transfer angle?");
    EXPECT_EQ(r["outcome"].text(), "SOLVED") << qn::json_write(r);
}

// The ratio a question asks for is no ratio it gives: a pressure ratio given
// by its symbol and a temperature or density ratio asked.
const Case kAskedRatios[] = {
        {"Normal shock, p2/p1 = 4.5: what is the density ratio?",
         "SOLVED", "skyv_normal_shock_from_pressure_ratio", R"j({"p21":4.5})j", "rho2_rho1"},
        {"For a normal shock with p2/p1 = 8, what is the temperature ratio across it?",
         "SOLVED", "skyv_normal_shock_from_pressure_ratio", R"j({"p21":8.0})j", "T2_T1"},
        {"normal shock, gamma 1.3 and p2/p1 = 12: temperature ratio T2/T1?",
         "SOLVED", "skyv_normal_shock_from_pressure_ratio", R"j({"p21":12.0,"gamma":1.3})j", "T2_T1"},
};

TEST(ModelAskTable, TheAskedRatioIsNoGivenRatio) {
    expect_cases(std::begin(kAskedRatios), std::end(kAskedRatios));
    // a ratio of another quantity given for the pressure ratio is still never placed
    expect_never_solved("A normal shock has a temperature ratio of 1.69; what is the density ratio?");
    // A ratio asked the other way round from the result (static over stagnation for
    // p0/p), or a ratio of two sides asked of a result that is no ratio, is never answered.
    for (const char* q : {"Air flows isentropically at Mach 0.6; what's the ratio of static to stagnation temperature?",
                          "What is the static-to-stagnation pressure ratio at Mach 2?",
                          "normal shock at M1 = 2: downstream to upstream pressure ratio?",
                          // the result's symbol written upside down
                          "Mach 2 normal shock: stagnation pressure ratio p01/p02?",
                          "Rayleigh flow at M = 0.5: what is T0*/T0?",
                          // the result's own words the other way round, and a ratio asked of
                          // a result that is a coefficient, however its meaning writes a "/"
                          "What is the drag-to-lift ratio for CD0 0.02, AR 8, e 0.8 at minimum drag?",
                          "What's the best lift to drag ratio for CD0 0.025, AR 7, e 0.8?",
                          // a count per day is no orbital speed
                          "How many orbits per day at 500 km?",
                          "orbits per day at 800 km"})
        expect_never_solved(q);
    for (const char* q : {"How many revolutions per day at 500 km?",
                          "Mach 2 normal shock: stagnation pressure ratio p02/p01?",
                          "What is the maximum lift-to-drag ratio for CD0 0.02, AR 8, e 0.8?",
                          "What's the node drift per day for a 600 km orbit at 98 deg?",
                          "turn rate in degrees per second at 30 deg bank and 100 kt?"}) {
        SCOPED_TRACE(q);
        EXPECT_EQ(ask(q)["outcome"].text(), "SOLVED");
    }
    for (const char* q : {"What is the stagnation-to-static pressure ratio at Mach 0.85?",
                          "at Mach 2 what is the stagnation to static density ratio"}) {
        SCOPED_TRACE(q);
        EXPECT_EQ(ask(q)["outcome"].text(), "SOLVED");
    }
}

// Gravity at an altitude: the geopotential capability's gravitational
// acceleration, whatever a rocket's gravity loss shares of its words.
const Case kGravityAtAltitude[] = {
        {"gravity at 800 km altitude", "SOLVED", "skyv_geopotential_altitude", R"j({"h":"800 km"})j", "g"},
        {"how much is the acceleration of gravity at 300 km altitude, inverse square law?",
         "SOLVED", "skyv_geopotential_altitude", R"j({"h":"300 km"})j", "g"},
        {"What is the acceleration of gravity at 120 km above sea level?",
         "SOLVED", "skyv_geopotential_altitude", R"j({"h":"120 km"})j", "g"},
        // "acceleration due to gravity", "how strong is gravity", or the symbol g:
        // no other capability of an altitude gives a g
        {"Find the acceleration due to gravity 650 km above the ground.",
         "SOLVED", "skyv_geopotential_altitude", R"j({"h":"650 km"})j", "g"},
        {"How strong is gravity at 90 km?", "SOLVED", "skyv_geopotential_altitude", R"j({"h":"90 km"})j", "g"},
        {"What is g at 250 km altitude?", "SOLVED", "skyv_geopotential_altitude", R"j({"h":"250 km"})j", "g"},
        {"How strong is gravity on the Moon at 100 km altitude?",
         "NEEDS_INPUT", "skyv_geopotential_altitude", R"j({"h":"100 km"})j", "g"},
};

TEST(ModelAskTable, GravityAtAnAltitude) {
    expect_cases(std::begin(kGravityAtAltitude), std::end(kGravityAtAltitude));
}


// Values placed with the evidence left once the worded ones are read: the one
// open input a unit still fits (a weight beside a thrust that its words name),
// a value written before the vehicle as its weight or mass, the input's own
// word nearest the value over the words of another thing before it, and a
// heading before a colon that is not the value's label.
const Case kPlacementByWhatIsLeft[] = {
        {"Takeoff ground roll at sea level: 12,000 lbf, 220 ft^2 wing, 3,500 lbf of thrust, mu 0.02, CL 0.6, CD 0.04, liftoff at 110 kt?",
         "SOLVED", "skyv_takeoff_ground_roll",
         R"j({"W":"12000 lbf","S":"220 ft^2","h":"0 m","T":"3500 lbf","mu":0.02,"CL":0.6,"CD":0.04,"VLO":"110 kt"})j", "s"},
        {"Steepest climb angle of an 80 kN jet at 5000 m: wing 30 m^2, available thrust 25 kN, CD0 0.02, AR 8, e 0.85",
         "SOLVED", "skyv_max_climb_angle_jet",
         R"j({"W":"80 kN","S":"30 m^2","h":"5000 m","T":"25 kN","CD0":0.02,"AR":8.0,"e":0.85})j", "gamma_max_deg"},
        {"A 40 t launcher with a 300 s engine burns down to a final mass of 14 t. What delta-v does it get?",
         "SOLVED", "skyv_rocket_delta_v", R"j({"Isp":"300 s","m0":"40 t","mf":"14 t"})j", "dv"},
        {"A 9,000 N airplane touches down at 30 m/s on a sea-level runway; wing 16 m^2, braking friction 0.4, CL 0.4, CD 0.07. Landing ground roll?",
         "SOLVED", "skyv_landing_ground_roll",
         R"j({"W":"9000 N","S":"16 m^2","h":"0 m","VTD":"30 m/s","mu":0.4,"CL":0.4,"CD":0.07})j", "s"},
        // the start and the end of a pair told as full and empty
        {"How much delta-v do I get from a 300 s engine if the rocket masses 1,000 kg full and 400 kg empty?",
         "SOLVED", "skyv_rocket_delta_v", R"j({"Isp":"300 s","m0":"1000 kg","mf":"400 kg"})j", "dv"},
        {"Delta-v for Isp 320 s with a wet mass of 900 kg and an empty mass of 300 kg?",
         "SOLVED", "skyv_rocket_delta_v", R"j({"Isp":"320 s","m0":"900 kg","mf":"300 kg"})j", "dv"},
        // the words before the article are not the vehicle's weight's: no thrust is stated
        {"Takeoff roll for a 12,000 lbf jet with 220 ft² wing, mu 0.02, CL 0.6, CD 0.04, liftoff 110 kt at sea level",
         "NEEDS_INPUT", "skyv_takeoff_ground_roll",
         R"j({"W":"12000 lbf","S":"220 ft²","h":"0 m","mu":0.02,"CL":0.6,"CD":0.04,"VLO":"110 kt"})j", "s"},
        // two values of one kind side by side: neither is told from the other
        {"Takeoff ground roll at sea level: 12,000 lbf and 3,500 lbf, 220 ft^2 wing, mu 0.02, CL 0.6, CD 0.04, liftoff at 110 kt?",
         "NEEDS_INPUT", "skyv_takeoff_ground_roll",
         R"j({"S":"220 ft^2","h":"0 m","mu":0.02,"CL":0.6,"CD":0.04,"VLO":"110 kt"})j", "s"},
};

TEST(ModelAskTable, PlacementByWhatIsLeft) {
    expect_cases(std::begin(kPlacementByWhatIsLeft), std::end(kPlacementByWhatIsLeft));
    // a quantity word before the input's own word still names another quantity
    for (const char* q : {"What true airspeed gives an equivalent airspeed of 180 kt at 15,000 ft?",
                          "What pressure altitude corresponds to a density altitude of 6,000 ft on a 25 °C day?"})
        expect_never_solved(q);
}


// Words before a value that ask for the result are not the value's: the
// words of the asking clause before its first value ("how much fuel does a
// jet burn over 1,500 nmi"), and any words before the input's own word written
// next to the value ("the ratio T/T0 at an altitude of 8 km").
const Case kAskingWordsBeforeAValue[] = {
        {"What's the minimum power needed to keep my 3,000 lbf plane level at 8000 ft? Wing 180 ft², CD0 0.028, aspect ratio 7.5, Oswald 0.78.",
         "SOLVED", "skyv_min_drag_power_speeds",
         R"j({"W":"3000 lbf","S":"180 ft²","h":"8000 ft","CD0":0.028,"AR":7.5,"e":0.78})j", "P_min"},
        {"How much fuel does a bizjet burn over 1,500 nmi at 430 kt with TSFC 0.7 1/h, L/D 15 and a starting weight of 80 kN?",
         "SOLVED", "skyv_jet_fuel_for_range",
         R"j({"R":"1500 nmi","V":"430 kt","c":"0.7 1/h","LD":15.0,"W0":"80 kN"})j", "Wf"},
        {"Find the temperature ratio theta = T/T0 at an altitude of 8 km in the standard atmosphere.",
         "SOLVED", "skyv_isa_properties", R"j({"h":"8 km"})j", "theta"},
        {"Find the density ratio sigma = rho/rho0 at a height of 5 km in the standard atmosphere.",
         "SOLVED", "skyv_isa_properties", R"j({"h":"5 km"})j", "sigma"},
        {"How long does a bi-elliptic transfer from 400 km to 60,000 km take via a 120,000 km apoapsis altitude?",
         "SOLVED", "skyv_bielliptic_transfer", R"j({"h1":"400 km","h2":"60000 km","hb":"120000 km"})j", "t"},
};

TEST(ModelAskTable, AskingWordsBeforeAValue) {
    expect_cases(std::begin(kAskingWordsBeforeAValue), std::end(kAskingWordsBeforeAValue));
}


// A zero written without a unit is zero in any unit of a kind without an
// offset, and goes on the input whose own word is written right next to it
// ("ambient pressure 0", "(ambient 0)"); nowhere else.
const Case kBareZero[] = {
        {"Thrust coefficient for gamma 1.25, area ratio 40, chamber pressure 7 MPa and an ambient pressure of 0?",
         "SOLVED", "skyv_thrust_coefficient", R"j({"gamma":1.25,"eps":40.0,"pc":"7 MPa","pa":"0 Pa"})j", "CF"},
        {"Rocket engine: pc 8 MPa, Tc 3300 K, Mw 23 g/mol, gamma 1.2, throat area 0.02 m², area ratio 30, ambient pressure 0. Specific impulse?",
         "SOLVED", "skyv_rocket_engine_performance",
         R"j({"pc":"8 MPa","Tc":"3300 K","Mw":"23 g/mol","gamma":1.2,"At":"0.02 m²","eps":30.0,"pa":"0 Pa"})j", "Isp"},
        {"What is the thrust coefficient of a nozzle with gamma 1.3, expansion ratio 15 and chamber pressure 4 MPa, in vacuum (ambient 0)?",
         "SOLVED", "skyv_thrust_coefficient", R"j({"gamma":1.3,"eps":15.0,"pc":"4 MPa","pa":"0 Pa"})j", "CF"},
        {"Stall speed: W equals 10 kN, S equals 15 m^2, CLmax equals 1.5, h equals 0",
         "SOLVED", "skyv_stall_speed", R"j({"W":"10 kN","S":"15 m^2","CLmax":1.5,"h":"0 m"})j", "V_stall"},
        {"Thrust coefficient: gamma 1.2, area ratio 20, chamber pressure 5 MPa, ambient pressure set to 0",
         "SOLVED", "skyv_thrust_coefficient", R"j({"gamma":1.2,"eps":20.0,"pc":"5 MPa","pa":"0 Pa"})j", "CF"},
        {"Thrust coefficient with gamma 1.2, area ratio 25, chamber pressure 6 MPa, 0?",
         "NEEDS_INPUT", "skyv_thrust_coefficient", R"j({"gamma":1.2,"eps":25.0,"pc":"6 MPa"})j", "CF"},
        {"What is the speed of sound at 0?", "NEEDS_INPUT", "skyv_flight_condition", R"j({})j", "a"},
};

TEST(ModelAskTable, AZeroWithoutAUnit) {
    expect_cases(std::begin(kBareZero), std::end(kBareZero));
}


// Words next to a value that name no other quantity of it: an owner before
// the asked result ("what's my turn rate"), the "outside air" of a
// temperature, "total" before a thrust (only a total pressure or temperature
// is a stagnation one), a "sat" that is a satellite (a "SAT" is a static air
// temperature).
const Case kWordsThatNameNoOtherQuantity[] = {
        {"What's my turn rate at 150 kt in a 45° bank?",
         "SOLVED", "skyv_level_turn_bank", R"j({"V":"150 kt","phi":"45 °"})j", "omega"},
        {"What's our turn radius at 95 knots in a 20 degree bank?",
         "SOLVED", "skyv_level_turn_bank", R"j({"V":"95 knots","phi":"20 degree"})j", "R"},
        {"What's the outside air temperature at FL300 in the ISA?",
         "SOLVED", "skyv_isa_properties", R"j({"h":"30000 ft"})j", "T"},
        {"Total thrust 20 kN, weight 90 kN, wing 25 m^2, CD0 0.022, AR 8, e 0.8 at 3000 m: steepest climb angle?",
         "SOLVED", "skyv_max_climb_angle_jet",
         R"j({"W":"90 kN","S":"25 m^2","h":"3000 m","T":"20 kN","CD0":0.022,"AR":8.0,"e":0.8})j", "gamma_max_deg"},
        {"A jet of 9,000 kg with a 28 m^2 wing at sea level has a total thrust of 30 kN, CD0 0.02, AR 8, e 0.8. Maximum rate of climb?",
         "SOLVED", "skyv_max_rate_of_climb_jet",
         R"j({"W":"9000 kg","S":"28 m^2","h":"0 m","T":"30 kN","CD0":0.02,"AR":8.0,"e":0.8})j", "RC_max"},
        // a gross weight is the weight, and the start of a pair of weights
        {"Wing loading at a gross weight of 2,300 lb with a 160 sq ft wing?",
         "SOLVED", "skyv_wing_loading", R"j({"W":"2300 lb","S":"160 sq ft"})j", "wing_loading"},
        {"Jet endurance: TSFC 0.6 1/h, L/D 15, gross weight 60,000 lb, final weight 48,000 lb",
         "SOLVED", "skyv_breguet_endurance_jet", R"j({"c":"0.6 1/h","LD":15.0,"W0":"60000 lb","W1":"48000 lb"})j", "E"},
        {"Total pressure 150 kPa, static pressure 100 kPa: Mach number?",
         "SOLVED", "skyv_mach_from_pitot", R"j({"p":"100 kPa","pt":"150 kPa"})j", "M"},
        {"sat at 1,200 km altitude: earth central angle of its coverage?",
         "SOLVED", "skyv_satellite_coverage", R"j({"h":"1200 km"})j", "lambda_deg"},
};

TEST(ModelAskTable, WordsThatNameNoOtherQuantity) {
    expect_cases(std::begin(kWordsThatNameNoOtherQuantity), std::end(kWordsThatNameNoOtherQuantity));
    // a total pressure is still no static one
    expect_never_solved("What static pressure gives a Mach number of 0.8 if the total pressure is 150 kPa?");
}


// Numbers that are not values of their own: the number of a unit ("0.6 1/h"),
// the one of a ratio written against one ("40 to 1", "12:1"), and a count
// joined to its noun ("a 3-stage rocket"), which only the input that counts
// that noun takes and which is an ordinary word elsewhere ("a 4-engine jet").
const Case kNumbersInsideAValue[] = {
        {"How long can a jet stay up with a fuel consumption of 0.6 1/h and L/D 16, going from 60,000 lb down to 48,000 lb?",
         "SOLVED", "skyv_breguet_endurance_jet", R"j({"c":"0.6 1/h","LD":16.0,"W0":"60000 lb","W1":"48000 lb"})j", "E"},
        {"Glide ratio 12:1, how far from 2000 m?", "SOLVED", "skyv_glide_range", R"j({"dh":"2000 m","LD":12.0})j", "range"},
        {"A glider with a glide ratio of 30 to 1 loses 600 m of height. Glide range?",
         "SOLVED", "skyv_glide_range", R"j({"dh":"600 m","LD":30.0})j", "range"},
        {"With an L/D of 15 to 1, how far can a glider go from 1,500 m?",
         "SOLVED", "skyv_glide_range", R"j({"dh":"1500 m","LD":15.0})j", "range"},
        {"Payload fraction of a 4-stage launcher with identical stages, delta-v 10 km/s, Isp 330 s, structural coefficient 0.12?",
         "SOLVED", "skyv_identical_stages_payload", R"j({"n":4,"dv":"10 km/s","Isp":"330 s","eps":0.12})j", "payload_fraction"},
        {"Stall speed of a 4-engine jet: W 700 kN, S 280 m^2, CLmax 2.2, sea level",
         "SOLVED", "skyv_stall_speed", R"j({"W":"700 kN","S":"280 m^2","CLmax":2.2,"h":"0 m"})j", "V_stall"},
};

TEST(ModelAskTable, NumbersInsideAValue) {
    expect_cases(std::begin(kNumbersInsideAValue), std::end(kNumbersInsideAValue));
}


// Symbols as people write them beside their values: a derivative written
// short ("de/da", "dε/dα") for the meaning that writes it in full, and a
// symbol given a value right after another value ("CD=1 A=2 m^2"), which is no
// unit of the value before; the result asked after the values with the value
// that places it ("..., deceleration in g at 25 km?").
const Case kSymbolsBesideValues[] = {
        {"neutral point with h_ac 0.25, a_w 4.9/rad, a_t 4.0/rad, St/S 0.22, lt/c 3.1, dε/dα 0.42, h_cg 0.3",
         "SOLVED", "skyv_neutral_point",
         R"j({"h_ac":0.25,"a_w":4.9,"a_t":4.0,"St_S":0.22,"lt_c":3.1,"deps":0.42,"h_cg":0.3})j", "h_n"},
        {"static margin: h_ac=0.26, a_w=5/rad, a_t=4.4/rad, St/S=0.16, lt/c=3, de/da=0.38, h_cg=0.31",
         "SOLVED", "skyv_neutral_point",
         R"j({"h_ac":0.26,"a_w":5.0,"a_t":4.4,"St_S":0.16,"lt_c":3.0,"deps":0.38,"h_cg":0.31})j", "SM"},
        // a Greek letter's name typed out for a symbol that shortens it
        {"Thrust coefficient for epsilon = 25, gamma 1.2, pc = 7 MPa, pa = 20 kPa",
         "SOLVED", "skyv_thrust_coefficient", R"j({"gamma":1.2,"eps":25.0,"pc":"7 MPa","pa":"20 kPa"})j", "CF"},
        {"ballistic coefficient for m=800 kg CD=1.2 A=1.5 m^2",
         "SOLVED", "skyv_ballistic_coefficient", R"j({"m":"800 kg","CD":1.2,"A":"1.5 m^2"})j", "beta"},
        {"peak deceleration of a ballistic entry with m=2000 kg, CD=1 A=3 m^2, VE=7.5 km/s, gamma_e=10 deg",
         "SOLVED", "skyv_ballistic_entry_peak_deceleration",
         R"j({"m":"2000 kg","CD":1.0,"A":"3 m^2","VE":"7.5 km/s","gamma_e":"10 deg"})j", "n_max"},
        {"ballistic entry m=1200 kg CD=1.1 A=2.5 m^2 VE=7.4 km/s gamma_e=12 deg, deceleration in g at 30 km?",
         "SOLVED", "skyv_ballistic_entry_velocity",
         R"j({"m":"1200 kg","CD":1.1,"A":"2.5 m^2","VE":"7.4 km/s","gamma_e":"12 deg","h":"30 km"})j", "n"},
};

TEST(ModelAskTable, SymbolsBesideValues) {
    expect_cases(std::begin(kSymbolsBesideValues), std::end(kSymbolsBesideValues));
}


// Where a value's words end: at a parenthesis ("(dry mass 500 kg) a delta-v
// of 800 m/s"), and before the name of the next value ("perigee 400 km apogee
// 2000 km": "apogee" is the next value's), and at the article before the
// vehicle a value is of ("a 12,000 lb jet").
const Case kWhereAValuesWordsEnd[] = {
        {"perigee 400 km apogee 2000 km inclination 60 deg, apsidal rotation rate in degrees per day?",
         "SOLVED", "skyv_j2_apsidal_rotation", R"j({"hp":"400 km","ha":"2000 km","i":"60 deg"})j", "argp_rate_deg_day"},
        {"apogee 35000 km perigee 500 km i 63.4 deg: nodal regression in degrees per day?",
         "SOLVED", "skyv_j2_nodal_regression", R"j({"hp":"500 km","i":"63.4 deg","ha":"35000 km"})j", "raan_rate_deg_day"},
        {"For a spacecraft (dry mass 500 kg) a delta-v of 800 m/s with a 310 s engine: propellant mass?",
         "SOLVED", "skyv_propellant_for_delta_v", R"j({"dv":"800 m/s","Isp":"310 s","mf":"500 kg"})j", "mp"},
        {"What's the weight at the end of a 1,500 km cruise at 230 m/s with TSFC 0.65 1/h and L/D 16, starting at 500 kN?",
         "SOLVED", "skyv_jet_fuel_for_range",
         R"j({"R":"1500 km","V":"230 m/s","c":"0.65 1/h","LD":16.0,"W0":"500 kN"})j", "W1"},
        // a height after "at" is where the words before it happen
        {"At what speed does a 12,000 lb jet with a 250 sq ft wing, CD0 0.02, AR 8 and e 0.8 fly for minimum drag at 10,000 ft?",
         "SOLVED", "skyv_min_drag_power_speeds",
         R"j({"W":"12000 lb","S":"250 sq ft","h":"10000 ft","CD0":0.02,"AR":8.0,"e":0.8})j", "V_md"},
        {"How fast does a 2,000 lb plane stall with a 160 sq ft wing and CLmax 1.4 at sea level?",
         "SOLVED", "skyv_stall_speed", R"j({"W":"2000 lb","S":"160 sq ft","CLmax":1.4,"h":"0 m"})j", "V_stall"},
        // "Given: ...; Find: ..." written as headings
        {"Given: W = 60 kN, S = 30 m^2, sea level, VTD = 55 m/s, mu = 0.4, CL = 0.1, CD = 0.08 during the roll; Find: landing ground roll distance.",
         "SOLVED", "skyv_landing_ground_roll",
         R"j({"W":"60 kN","S":"30 m^2","h":"0 m","VTD":"55 m/s","mu":0.4,"CL":0.1,"CD":0.08})j", "s"},
        {"Given: p0 = 5 bar, T0 = 300 K, throat area 2 cm^2, air. Compute: choked mass flow rate.",
         "SOLVED", "skyv_choked_mass_flow", R"j({"p0":"5 bar","T0":"300 K","A":"2 cm^2"})j", "mdot"},
        // the number of a copied exercise is no value; a unit spelled in a compound ("m/sec")
        {"Problem 2.3: A helicopter rotor of diameter 11 m must produce a thrust of 25 kN in hover in air of density 1.225 kg/m^3. Using momentum theory, find the ideal induced power.",
         "SOLVED", "skyv_actuator_disk_hover", R"j({"T":"25 kN","D":"11 m","rho":"1.225 kg/m^3"})j", "P_ideal"},
        {"Exercise 4.12. What is the escape speed at 800 km altitude?",
         "SOLVED", "skyv_escape_speed", R"j({"h":"800 km"})j", "v_esc"},
        {"Exercise 3.2: stall speed for 1,100 kg, 16 m^2, CLmax 1.5 at sea level?",
         "SOLVED", "skyv_stall_speed", R"j({"W":"1100 kg","S":"16 m^2","CLmax":1.5,"h":"0 m"})j", "V_stall"},
        {"True airspeed 180 m/sec, pressure altitude 6000 m, OAT -30 deg C. Calibrated airspeed?",
         "SOLVED", "skyv_calibrated_airspeed", R"j({"V":"180 m/s","hp":"6000 m","T":"-30 °C"})j", "CAS"},
        // a unit written between a value's name and the value
        {"Gross weight in pounds: 2,400, wing area in sq ft 174, CLmax 1.6, sea level. Stall speed?",
         "SOLVED", "skyv_stall_speed", R"j({"W":"2400 lb","S":"174 sq ft","CLmax":1.6,"h":"0 m"})j", "V_stall"},
        {"Weight (lb) 2400, wing area (ft^2) 174, CLmax 1.6, sea level: stall speed in knots?",
         "SOLVED", "skyv_stall_speed", R"j({"W":"2400 lb","S":"174 ft^2","CLmax":1.6,"h":"0 m"})j", "V_stall_kt"},
};

TEST(ModelAskTable, WhereAValuesWordsEnd) {
    expect_cases(std::begin(kWhereAValuesWordsEnd), std::end(kWhereAValuesWordsEnd));
    // a mass whose own words name the propellant, the fuel or the payload alone is no
    // burnout or initial mass
    for (const char* q : {"Rocket with Isp 300 s and 2 t of propellant burned leaving 1 t: delta-v?",
                          "Propellant needed for 1.5 km/s with Isp 310 s and 500 kg of payload?",
                          "Delta-v with Isp 290 s, 3 t of fuel and a 1 t dry mass?"})
        expect_never_solved(q);
    // a length that sizes a thing the capability does not have is none of its inputs
    for (const char* q : {"Takeoff distance over a 35 ft obstacle: W 60 kN, S 25 m^2, thrust 18 kN, mu 0.02, CL 0.4, CD 0.05, liftoff at 55 m/s?",
                          "Stall speed for W 12 kN, S 15 m^2, CLmax 1.5 flying over a 300 m hill?",
                          "What pressure altitude gives an 8,000 ft density altitude at 30 °C?",
                          "What pressure altitude gives a density altitude at 8,000 ft on a 30 °C day?"})
        expect_never_solved(q);
}


// Values whose words name two inputs alike ("lift-curve slope") go by the
// words that tell the inputs apart ("wing", "tail", "tailplane"); with none,
// neither is placed. A rate per an angle in words ("per radian").
const Case kWordsThatTellInputsApart[] = {
        {"Neutral point: wing-body aerodynamic centre 0.25, wing lift-curve slope 5.0 per radian, tailplane lift-curve slope 4.2 per radian, St/S 0.2, lt/c 3.0, downwash gradient 0.35, centre of gravity 0.3?",
         "SOLVED", "skyv_neutral_point",
         R"j({"h_ac":0.25,"a_w":5.0,"a_t":4.2,"St_S":0.2,"lt_c":3.0,"deps":0.35,"h_cg":0.3})j", "h_n"},
        {"Static margin with aerodynamic centre 0.24, lift-curve slopes 5.1 per radian for the wing and 4.0 per radian for the tail, St/S 0.18, lt/c 2.9, downwash gradient 0.4, centre of gravity 0.29?",
         "SOLVED", "skyv_neutral_point",
         R"j({"h_ac":0.24,"a_w":5.1,"a_t":4.0,"St_S":0.18,"lt_c":2.9,"deps":0.4,"h_cg":0.29})j", "SM"},
        {"Static margin: aerodynamic centre 0.24, lift-curve slope 5.1 per radian and 4.0 per radian, St/S 0.18, lt/c 2.9, downwash gradient 0.4, centre of gravity 0.29?",
         "NEEDS_INPUT", "skyv_neutral_point", R"j({"h_ac":0.24,"St_S":0.18,"lt_c":2.9,"deps":0.4,"h_cg":0.29})j", "SM"},
};

TEST(ModelAskTable, WordsThatTellInputsApart) {
    expect_cases(std::begin(kWordsThatTellInputsApart), std::end(kWordsThatTellInputsApart));
}


// A number in words after the words or the symbol that name it ("load factor
// three", "a load factor of two", "L/D of ten to one"); nowhere else ("with
// two people on board" is no load factor).
const Case kNumbersInWordsAfterTheirName[] = {
        {"Level turn at load factor three, speed 250 kt: turn radius?",
         "SOLVED", "skyv_level_turn_load_factor", R"j({"V":"250 kt","n":3.0})j", "R"},
        {"What is the turn rate at 150 kt with a load factor of two?",
         "SOLVED", "skyv_level_turn_load_factor", R"j({"V":"150 kt","n":2.0})j", "omega"},
        {"Glide ratio twelve to one, how far from 1,000 m?",
         "SOLVED", "skyv_glide_range", R"j({"dh":"1000 m","LD":12.0})j", "range"},
        {"With L/D of ten to one, how far can I glide from 5,000 ft?",
         "SOLVED", "skyv_glide_range", R"j({"dh":"5000 ft","LD":10.0})j", "range"},
        {"turn radius at 120 kt in a level turn with two people on board?",
         "NEEDS_INPUT", "skyv_level_turn_load_factor", R"j({"V":"120 kt"})j", "R"},
};

TEST(ModelAskTable, NumbersInWordsAfterTheirName) {
    expect_cases(std::begin(kNumbersInWordsAfterTheirName), std::end(kNumbersInWordsAfterTheirName));
}


// Symbols that books write for an input the capability names otherwise: "A"
// for the aspect ratio (a plain number; never an area), "p0" for the
// reservoir or chamber (stagnation) pressure.
const Case kBookSymbols[] = {
        {"Normal shock position in a nozzle with Ae/At = 3, p0 = 800 kPa and pb = 600 kPa: shock area ratio?",
         "SOLVED", "skyv_nozzle_normal_shock", R"j({"pc":"800 kPa","pb":"600 kPa","eps":3.0})j", "As_At"},
        {"Maximum L/D for CD0 = 0.02, A = 9, e = 0.85?",
         "SOLVED", "skyv_drag_polar_optimum", R"j({"CD0":0.02,"AR":9.0,"e":0.85})j", "LD_max"},
        {"Chamber p0 = 7 MPa, gamma 1.2, expansion ratio 30, vacuum: thrust coefficient?",
         "SOLVED", "skyv_thrust_coefficient", R"j({"gamma":1.2,"eps":30.0,"pc":"7 MPa","pa":"0 Pa"})j", "CF"},
};

TEST(ModelAskTable, BookSymbols) {
    expect_cases(std::begin(kBookSymbols), std::end(kBookSymbols));
}


// "At sea level" where a capability takes the air density and no altitude: the
// standard density at sea level; without it the density is still asked for.
const Case kSeaLevelDensity[] = {
        {"Hover power of a rotor with a 10 m diameter disc lifting 20 kN at sea level?",
         "SOLVED", "skyv_actuator_disk_hover", R"j({"T":"20 kN","D":"10 m","rho":"1.225 kg/m^3"})j", "P_ideal"},
        {"A propeller of 2.5 m diameter gives 3 kN of thrust at 60 m/s at sea level. Ideal efficiency?",
         "SOLVED", "skyv_actuator_disk_forward",
         R"j({"T":"3 kN","V":"60 m/s","D":"2.5 m","rho":"1.225 kg/m^3"})j", "eta_ideal"},
        {"Hover power of a 3 m rotor lifting 5 kN at 2000 m?",
         "NEEDS_INPUT", "skyv_actuator_disk_hover", R"j({"T":"5 kN","D":"3 m"})j", "P_ideal"},
};

TEST(ModelAskTable, SeaLevelDensity) {
    expect_cases(std::begin(kSeaLevelDensity), std::end(kSeaLevelDensity));
}


// Units and numbers written as people write them: a grouped number joined to
// its unit by a hyphen ("a 1,000-kg aircraft"), a power in superscripts
// ("0.6 hr⁻¹"), a glide of one in a number ("1:20", "1 in 35"), and the
// input's own word right after a value ("1,500 m elevation"), which the words
// before it do not overrule.
const Case kWrittenForms[] = {
        {"Stall speed of a 1,000-kg aircraft with a 16-m² wing, CLmax 1.5, sea level",
         "SOLVED", "skyv_stall_speed", R"j({"W":"1000 kg","S":"16 m²","CLmax":1.5,"h":"0 m"})j", "V_stall"},
        {"Jet endurance with c = 0.6 hr⁻¹, L/D = 16, W0 = 300 kN and W1 = 240 kN",
         "SOLVED", "skyv_breguet_endurance_jet", R"j({"c":"0.6 hr^-1","LD":16.0,"W0":"300 kN","W1":"240 kN"})j", "E"},
        {"Pressure altitude where the pressure is 700 millibars?",
         "SOLVED", "skyv_pressure_altitude", R"j({"p":"700 mbar"})j", "h"},
        {"Pressure altitude for a static pressure of 80 kilopascals?",
         "SOLVED", "skyv_pressure_altitude", R"j({"p":"80 kPa"})j", "h"},
        {"Stall speed: 3,000 lbs, 180 sq. ft. wing, CLmax 1.5, sea level",
         "SOLVED", "skyv_stall_speed", R"j({"W":"3000 lbs","S":"180 sq ft","CLmax":1.5,"h":"0 m"})j", "V_stall"},
        {"Glide range from 2 km with a glide ratio of 1:20?",
         "SOLVED", "skyv_glide_range", R"j({"dh":"2 km","LD":20.0})j", "range"},
        {"A sailplane glides 1 in 35. How far from 1,200 m?",
         "SOLVED", "skyv_glide_range", R"j({"dh":"1200 m","LD":35.0})j", "range"},
        {"Takeoff ground roll: weight 20 kN, wing area 16 m^2, thrust 4 kN, an airstrip at 1,500 m elevation, mu 0.02, CL 0.4, CD 0.05, VLO 35 m/s",
         "SOLVED", "skyv_takeoff_ground_roll",
         R"j({"W":"20 kN","S":"16 m^2","h":"1500 m","T":"4 kN","mu":0.02,"CL":0.4,"CD":0.05,"VLO":"35 m/s"})j", "s"},
};

TEST(ModelAskTable, WrittenForms) {
    expect_cases(std::begin(kWrittenForms), std::end(kWrittenForms));
    // "4fL*/D" is a symbol, not the number 4 in femtolitres
    qn::Json r = ask("Air at Mach 0.3 enters a duct with friction; what is 4fL*/D?");
    EXPECT_EQ(qn::json_write(r["inputs"]), R"j({"M":0.3})j");
    EXPECT_EQ(r["message"].text().find("'4"), std::string::npos) << r["message"].text();
}

// A result's symbol written with a longer or shorter subscript than its own
// ("M_crit" for M_cr, "V_s" for V_stall, its variant in knots when asked so), or
// with a Greek delta ("Δv" for dv); a subscript that begins no word of the
// result's name ("T_s" beside the throat temperature T_star) names nothing.
const Case kSubscriptSpellings[] = {
        {"Karman-Tsien rule, Cp0 = -0.45: what is M_crit?",
         "SOLVED", "skyv_critical_mach", R"j({"Cp0":-0.45,"rule":"karman-tsien"})j", "M_cr"},
        {"Find V_s for a weight of 9 kN, a 14 m^2 wing and CLmax = 1.5 at 1000 m",
         "SOLVED", "skyv_stall_speed", R"j({"W":"9 kN","S":"14 m^2","CLmax":1.5,"h":"1000 m"})j", "V_stall"},
        {"What is V_s in knots for W = 9 kN, S = 14 m2, CLmax = 1.5 at 1000 m?",
         "SOLVED", "skyv_stall_speed", R"j({"W":"9 kN","S":"14 m2","CLmax":1.5,"h":"1000 m"})j", "V_stall_kt"},
        {"What is the Δv of a rocket with an Isp of 300 s, m0 = 1000 kg and mf = 400 kg?",
         "SOLVED", "skyv_rocket_delta_v", R"j({"Isp":"300 s","m0":"1000 kg","mf":"400 kg"})j", "dv"},
        {"Choked nozzle from a reservoir at 500 kPa and 300 K through a 10 cm^2 throat: what is T_s?",
         "NEEDS_INPUT", "skyv_choked_mass_flow", R"j({"p0":"500 kPa","T0":"300 K","A":"10 cm^2"})j", ""},
};

TEST(ModelAskTable, ResultSymbolsWithAnotherSubscript) {
    expect_cases(std::begin(kSubscriptSpellings), std::end(kSubscriptSpellings));
}


// "How big is the X" asks for X when no size of it is a result; "how much does
// the X rise (change)" asks for the rise (change) of X, and "due to" or "because
// of" end the asked phrase ("acceleration due to gravity" is the acceleration).
// A rise that no result gives is not its ratio.
const Case kHowBigAndHowMuchChange[] = {
        {"How large is the density ratio across a normal shock at Mach 3?",
         "SOLVED", "skyv_normal_shock", R"j({"M1":3.0})j", "rho2_rho1"},
        {"At 230 m/s true airspeed in air of 230 K, how much does the air temperature rise due to compression?",
         "SOLVED", "skyv_total_temperature", R"j({"V":"230 m/s","T":"230 K"})j", "dT"},
        {"An engine with an Isp of 300 s burns a stage from 2000 kg down to 1500 kg. How much does the velocity change?",
         "SOLVED", "skyv_rocket_delta_v", R"j({"Isp":"300 s","m0":"2000 kg","mf":"1500 kg"})j", "dv"},
        {"What is the acceleration due to gravity at 200 km geometric altitude?",
         "SOLVED", "skyv_geopotential_altitude", R"j({"h":"200 km"})j", "g"},
        {"How much does the pressure rise across a normal shock at Mach 2?",
         "NEEDS_INPUT", "skyv_normal_shock", R"j({"M1":2.0})j", ""},
};

TEST(ModelAskTable, HowBigAndHowMuchItChanges) {
    expect_cases(std::begin(kHowBigAndHowMuchChange), std::end(kHowBigAndHowMuchChange));
}

// The side of a shock a result is on, as people write it: "right" or "just"
// before "behind" or "upstream" add nothing, "upstream of" and "downstream of"
// end the asked phrase, and a result "just before" ("just after") the shock is
// the upstream (downstream) one.
const Case kSideOfTheShock[] = {
        {"Nozzle with Ae/At = 3, p0 = 800 kPa and pb = 600 kPa: what is the Mach number immediately downstream of the shock?",
         "SOLVED", "skyv_nozzle_normal_shock", R"j({"pc":"800 kPa","pb":"600 kPa","eps":3.0})j", "M2"},
        {"A C-D nozzle with an exit-to-throat area ratio of 2.2 runs from a 300 kPa reservoir against 240 kPa back pressure. What is the Mach number ahead of the normal shock?",
         "SOLVED", "skyv_nozzle_normal_shock", R"j({"pc":"300 kPa","pb":"240 kPa","eps":2.2})j", "M1"},
        {"Nozzle, eps 3, p0 800 kPa, pb 600 kPa: Mach number upstream of the shock?",
         "SOLVED", "skyv_nozzle_normal_shock", R"j({"pc":"800 kPa","pb":"600 kPa","eps":3.0})j", "M1"},
        {"What is the Mach number downstream of a normal shock at Mach 2.2?",
         "SOLVED", "skyv_normal_shock", R"j({"M1":2.2})j", "M2"},
        {"Expansion fan: M1 = 1.8 turned by 12 degrees; Prandtl-Meyer angle downstream of the fan?",
         "SOLVED", "skyv_expansion_fan", R"j({"M1":1.8,"theta":"12 degrees"})j", "nu2_deg"},
};

TEST(ModelAskTable, TheSideOfTheShockAsPeopleWriteIt) {
    expect_cases(std::begin(kSideOfTheShock), std::end(kSideOfTheShock));
}

// Words that name the result as its own words do: the "free stream" is the
// flight (upstream) flow, a wedge's "half-angle" its deflection, a node's
// "precession" its drift, the "Prandtl-Meyer function" the Prandtl-Meyer angle.
const Case kWordsForTheResultsOwn[] = {
        {"A pitot tube reads 180 kPa where the free stream static pressure is 101 kPa. Free stream Mach number?",
         "SOLVED", "skyv_mach_from_pitot", R"j({"p":"101 kPa","pt":"180 kPa"})j", "M"},
        {"What is the freestream Mach number ahead of a normal shock whose pressure ratio is 4.5?",
         "SOLVED", "skyv_normal_shock_from_pressure_ratio", R"j({"p21":4.5})j", "M1"},
        {"Mach 2.2 flow over a wedge: largest wedge half-angle that keeps the shock attached?",
         "SOLVED", "skyv_max_deflection_angle", R"j({"M1":2.2})j", "theta_max_deg"},
        {"Circular orbit at 700 km inclined 98 degrees: what is the node precession rate in degrees per day?",
         "SOLVED", "skyv_j2_nodal_regression", R"j({"hp":"700 km","i":"98 degrees"})j", "raan_rate_deg_day"},
        {"How many degrees is the Prandtl-Meyer function at Mach 2.6?",
         "SOLVED", "skyv_prandtl_meyer", R"j({"M":2.6})j", "nu_deg"},
};

TEST(ModelAskTable, WordsForTheResultsOwnWords) {
    expect_cases(std::begin(kWordsForTheResultsOwn), std::end(kWordsForTheResultsOwn));
}

// An airfoil's lift coefficient is its section lift coefficient: "section" need
// not be written when the question names the airfoil. A result whose unsaid word
// names a part of the quantity ("induced" drag coefficient) is still not any
// drag coefficient.
const Case kSectionOfAnAirfoil[] = {
        {"A NACA 4415 airfoil at 6 degrees: what lift coefficient does thin-airfoil theory give?",
         "SOLVED", "skyv_naca4_thin_airfoil", R"j({"m":0.04,"p":0.4,"alpha":"6 degrees"})j", "CL"},
        {"Thin airfoil theory, NACA 0012 at 5 degrees angle of attack: lift coefficient?",
         "SOLVED", "skyv_naca4_thin_airfoil", R"j({"m":0.0,"p":0.0,"alpha":"5 degrees"})j", "CL"},
        {"An elliptic wing of aspect ratio 8 at 5 degrees angle of attack: what is its drag coefficient?",
         "NEEDS_INPUT", "skyv_elliptic_wing_lifting_line", R"j({"AR":8.0,"alpha":"5 degrees"})j", "CDi"},
};

TEST(ModelAskTable, TheSectionOfAnAirfoil) {
    expect_cases(std::begin(kSectionOfAnAirfoil), std::end(kSectionOfAnAirfoil));
}

// A result asked in a unit it is not measured in is the one other result measured
// in that unit's quantity whose name's last word the request writes ("flight time
// in minutes" beside the range); the word written only as a stated value's name
// ("burn time 30 s") asks for nothing.
const Case kResultOfTheAskedUnit[] = {
        {"Jet at constant altitude and CL: W0 = 300 kN, W1 = 240 kN, S = 80 m2, h = 10000 m, CL = 0.5, CD = 0.03, c = 0.6 1/h. Flight time in minutes?",
         "SOLVED", "skyv_jet_range_constant_altitude",
         R"j({"W0":"300 kN","W1":"240 kN","S":"80 m2","h":"10000 m","CL":0.5,"CD":0.03,"c":"0.6 1/h"})j", "t"},
        {"jet range at constant altitude and constant CL, time in hours? W0=250 kN W1=200 kN S=70 m2 h=8000 m CL=0.5 CD=0.03 c=0.65 1/h",
         "SOLVED", "skyv_jet_range_constant_altitude",
         R"j({"W0":"250 kN","W1":"200 kN","S":"70 m2","h":"8000 m","CL":0.5,"CD":0.03,"c":"0.65 1/h"})j", "t_h"},
        {"Bi-elliptic transfer from 500 km to 40000 km through 150000 km, time in hours?",
         "SOLVED", "skyv_bielliptic_transfer", R"j({"h1":"500 km","h2":"40000 km","hb":"150000 km"})j", "t"},
        {"Sounding rocket: Isp 230 s, lift-off mass 500 kg, burnout mass 200 kg, burn time 30 s, no drag. Apogee in seconds?",
         "NEEDS_INPUT", "skyv_vertical_rocket_trajectory", R"j({"Isp":"230 s","m0":"500 kg","mf":"200 kg","tb":"30 s"})j", "h_max"},
};

TEST(ModelAskTable, TheResultOfTheAskedUnit) {
    expect_cases(std::begin(kResultOfTheAskedUnit), std::end(kResultOfTheAskedUnit));
}

// A "static" ratio asked beside a plain and a stagnation one of the same name is
// the plain (static) one.
const Case kStaticRatios[] = {
        {"Oblique shock, M1 = 3, wedge 15 degrees: static pressure ratio?",
         "SOLVED", "skyv_oblique_shock", R"j({"M1":3.0,"theta":"15 degrees"})j", "p2_p1"},
        {"A shock wave at 40 degrees to a Mach 3 flow: what is the static temperature ratio across it?",
         "SOLVED", "skyv_oblique_shock_from_wave_angle", R"j({"M1":3.0,"beta":"40 degrees"})j", "T2_T1"},
};

TEST(ModelAskTable, AStaticRatioIsThePlainOne) {
    expect_cases(std::begin(kStaticRatios), std::end(kStaticRatios));
}

// "How many kg of X" asks for X in kg (a fuel mass, not its weight); "how many kg
// of X per kg of Y" for X per unit Y.
const Case kHowManyUnitsOf[] = {
        {"Three identical stages with Isp 320 s and a structural coefficient of 0.1 give 9 km/s. How many tonnes of lift-off mass per tonne of payload?",
         "SOLVED", "skyv_identical_stages_payload", R"j({"n":3,"dv":"9 km/s","Isp":"320 s","eps":0.1})j", "gross_per_payload"},
        {"How many kg of fuel does a jet burn over 1000 km at 230 m/s with L/D 16, TSFC 0.6 per hour and a start weight of 600 kN?",
         "SOLVED", "skyv_jet_fuel_for_range",
         R"j({"R":"1000 km","V":"230 m/s","c":"0.6 1/hour","LD":16.0,"W0":"600 kN"})j", "mf"},
        {"How many kg of propellant are needed for 2 km/s with Isp 300 s and a burnout mass of 1000 kg?",
         "SOLVED", "skyv_propellant_for_delta_v", R"j({"dv":"2 km/s","Isp":"300 s","mf":"1000 kg"})j", "mp"},
};

TEST(ModelAskTable, HowManyUnitsOfAQuantity) {
    expect_cases(std::begin(kHowManyUnitsOf), std::end(kHowManyUnitsOf));
}

}  // namespace

// A capability's name said in other words: a flow turning around a corner or
// at a convex one expands (a Prandtl-Meyer fan, whatever a deflection shares
// of the words), a concave corner or a compression ramp makes an oblique
// shock, and an aircraft that stays aloft or loiters is asked its endurance.
const Case kNamesInOtherWords[] = {
        {"Air at Mach 2.5 flows around a convex corner that turns it by 12 degrees. What is the downstream Mach number?",
         "SOLVED", "skyv_expansion_fan", R"j({"M1":2.5,"theta":"12 degrees"})j", "M2"},
        {"A Mach 3 flow is deflected 10 degrees by a convex corner; find p2/p1",
         "SOLVED", "skyv_expansion_fan", R"j({"M1":3.0,"theta":"10 degrees"})j", "p2_p1"},
        {"Supersonic flow at M = 1.8 expands around a corner of 10 degrees; what is M2?",
         "SOLVED", "skyv_expansion_fan", R"j({"M1":1.8,"theta":"10 degrees"})j", "M2"},
        {"Mach 2.2 flow meets a concave corner of 8 degrees. What is the downstream Mach number?",
         "SOLVED", "skyv_oblique_shock", R"j({"M1":2.2,"theta":"8 degrees"})j", "M2"},
        {"A compression ramp of 12 degrees sits in a Mach 3 flow; p2/p1?",
         "SOLVED", "skyv_oblique_shock", R"j({"M1":3.0,"theta":"12 degrees"})j", "p2_p1"},
        {"A jet with L/D 15 and TSFC 0.5 1/h burns from 70,000 lb to 55,000 lb. How long can it loiter?",
         "SOLVED", "skyv_breguet_endurance_jet", R"j({"c":"0.5 1/h","LD":15.0,"W0":"70000 lb","W1":"55000 lb"})j", "E"},
        {"How long can a business jet remain in the air with L/D 14, c = 0.7 per hour, from 250 kN down to 200 kN?",
         "SOLVED", "skyv_breguet_endurance_jet", R"j({"c":"0.7 1/hour","LD":14.0,"W0":"250 kN","W1":"200 kN"})j", "E"},
};

TEST(ModelAskTable, NamesSaidInOtherWords) {
    expect_cases(std::begin(kNamesInOtherWords), std::end(kNamesInOtherWords));
}


// A result asked by its symbol alone ("CL = ?", "A/A*?") is the result of the
// capability that gives it, not of one whose words the question shares more
// (a mass read as a propellant's, "A" read as an entry vehicle's area); the
// vehicle the question is of ("a business jet") does not count against a
// capability of any aircraft. A symbol no capability gives stays unanswered.
const Case kResultsAskedBySymbol[] = {
        {"Business jet: weight 80 kN, S = 30 m2, TAS 200 m/s, altitude 10 km; CL = ?",
         "SOLVED", "skyv_level_flight_lift_coefficient", R"j({"W":"80 kN","S":"30 m2","V":"200 m/s","h":"10 km"})j", "CL"},
        {"M=3, gamma=1.3, A/A*?", "SOLVED", "skyv_isentropic_flow", R"j({"M":3.0,"gamma":1.3})j", "A_Astar"},
        {"M = 1.6, A/A* = ?", "SOLVED", "skyv_isentropic_flow", R"j({"M":1.6})j", "A_Astar"},
};

TEST(ModelAskTable, ResultsAskedBySymbol) {
    expect_cases(std::begin(kResultsAskedBySymbol), std::end(kResultsAskedBySymbol));
    for (const char* q : {"F = ? for m = 5 kg and a = 3 m/s^2", "E = ? for m = 1 kg and c = 3e8 m/s",
                          "V = ? for I = 2 A and R = 5 ohm"})
        expect_never_solved(q);
}


// The exit of a nozzle is where a nozzle's area ratio and its Mach number are
// read: "exit" says nothing against the Mach number from an area ratio.
const Case kNozzleExit[] = {
        {"A nozzle has A/A* = 3 at its exit. Supersonic exit Mach number?",
         "SOLVED", "skyv_mach_from_area_ratio", R"j({"ar":3.0,"regime":"supersonic"})j", "M"},
        {"Area ratio A/A* = 2.5 at the nozzle exit, subsonic branch: what is the exit Mach?",
         "SOLVED", "skyv_mach_from_area_ratio", R"j({"ar":2.5,"regime":"subsonic"})j", "M"},
        {"Nozzle with A/A* = 3, supersonic: exit temperature ratio T/T0?",
         "SOLVED", "skyv_mach_from_area_ratio", R"j({"ar":3.0,"regime":"supersonic"})j", "T_T0"},
        {"Nozzle with A/A* = 3 at its exit, supersonic. Exit velocity?",
         "NEEDS_INPUT", "skyv_mach_from_area_ratio", R"j({"ar":3.0,"regime":"supersonic"})j", ""},
};

TEST(ModelAskTable, TheExitOfANozzle) {
    expect_cases(std::begin(kNozzleExit), std::end(kNozzleExit));
}


// The side of a shock that a result's meaning writes with "before" or "after"
// is its upstream or downstream side: "downstream of the shock" in a nozzle is
// the Mach number just after it, never the exit Mach number, and "upstream"
// or "ahead of" it the one just before it.
const Case kSidesOfAShock[] = {
        {"CD nozzle with Ae/At = 3, chamber 1 MPa, back pressure 700 kPa: Mach number downstream of the shock?",
         "SOLVED", "skyv_nozzle_normal_shock", R"j({"pc":"1 MPa","pb":"700 kPa","eps":3.0})j", "M2"},
        {"Nozzle Ae/At = 2.5, p0 = 300 kPa, pb = 220 kPa: what is the Mach number ahead of the normal shock?",
         "SOLVED", "skyv_nozzle_normal_shock", R"j({"pc":"300 kPa","pb":"220 kPa","eps":2.5})j", "M1"},
        {"Converging-diverging nozzle with an area ratio Ae/At of 2.2, p0 = 600 kPa, back pressure 450 kPa: Mach number just upstream of the shock?",
         "SOLVED", "skyv_nozzle_normal_shock", R"j({"pc":"600 kPa","pb":"450 kPa","eps":2.2})j", "M1"},
        {"CD nozzle with Ae/At = 3, chamber 1 MPa, back pressure 700 kPa: exit Mach number?",
         "SOLVED", "skyv_nozzle_normal_shock", R"j({"pc":"1 MPa","pb":"700 kPa","eps":3.0})j", "Me"},
};

TEST(ModelAskTable, SidesOfAShock) {
    expect_cases(std::begin(kSidesOfAShock), std::end(kSidesOfAShock));
}


// A symbol written apart from its "max" ("CL max", "CL,max", "CL maximum")
// is the input whose symbol the two spell, not a word the capability lacks;
// another coefficient's letters ("CD max") still are.
const Case kSymbolsWithTheirMax[] = {
        {"Find the stall speed of a 1,100 kg aircraft with 15 m^2 of wing and CL,max = 1.4 at 1,000 m.",
         "SOLVED", "skyv_stall_speed", R"j({"W":"1100 kg","S":"15 m^2","CLmax":1.4,"h":"1000 m"})j", "V_stall"},
        {"Stall speed at sea level: weight 12 kN, wing area 14 m^2, CL maximum 1.6?",
         "SOLVED", "skyv_stall_speed", R"j({"W":"12 kN","S":"14 m^2","CLmax":1.6,"h":"0 m"})j", "V_stall"},
};

TEST(ModelAskTable, SymbolsWithTheirMax) {
    expect_cases(std::begin(kSymbolsWithTheirMax), std::end(kSymbolsWithTheirMax));
    expect_never_solved("Stall speed at sea level: weight 12 kN, wing area 14 m^2, CD max 1.6?");
}


// A wedge's "half-angle" is its angle from the axis: the deflection of an
// oblique shock, or the largest one with the shock attached. A cone's stays
// outside the model.
const Case kHalfAngles[] = {
        {"What is the largest wedge half-angle at Mach 2 with gamma 1.3 for an attached shock?",
         "SOLVED", "skyv_max_deflection_angle", R"j({"M1":2.0,"gamma":1.3})j", "theta_max_deg"},
        {"A wedge with a 12 degree half-angle sits in a Mach 2.5 stream. What is the shock wave angle?",
         "SOLVED", "skyv_oblique_shock", R"j({"M1":2.5,"theta":"12 degree"})j", "beta_deg"},
};

TEST(ModelAskTable, HalfAngles) {
    expect_cases(std::begin(kHalfAngles), std::end(kHalfAngles));
    expect_never_solved("A cone of 10 degree half-angle at Mach 3: shock angle?");
}


// A symbol written with its "max"/"min" subscript apart ("CL max", "C_L,max",
// "Cp0,min", "ε,min") is the input of that symbol or whose meaning is that
// maximum or minimum; "CL max" where the capability's CL is another lift
// coefficient is no value of it.
const Case kSymbolsWithTheirSubscriptApart[] = {
        {"Stall speed for a weight of 12 kN, wing area 14 m², C_L,max = 1.6, at sea level?",
         "SOLVED", "skyv_stall_speed", R"j({"W":"12 kN","S":"14 m²","CLmax":1.6,"h":"0 m"})j", "V_stall"},
        {"with CL max 2.1 and a weight of 9000 N, wing 12 m², at 1500 m, what is the stall speed",
         "SOLVED", "skyv_stall_speed", R"j({"W":"9000 N","S":"12 m²","CLmax":2.1,"h":"1500 m"})j", "V_stall"},
        {"Prandtl-Glauert rule, Cp0,min = -0.5: what is the critical Mach number?",
         "SOLVED", "skyv_critical_mach", R"j({"Cp0":-0.5,"rule":"prandtl-glauert"})j", "M_cr"},
        {"Critical Mach number with the Karman-Tsien rule, Cp_min (incompressible) = -0.7",
         "SOLVED", "skyv_critical_mach", R"j({"Cp0":-0.7,"rule":"karman-tsien"})j", "M_cr"},
        {"Coverage of a satellite at 800 km with ε,min = 10°: Earth central angle?",
         "SOLVED", "skyv_satellite_coverage", R"j({"h":"800 km","eps_min":"10 °"})j", "lambda_deg"},
        {"Time to climb from 0 to 3000 m with RC max 12 m/s and an absolute ceiling of 6000 m",
         "SOLVED", "skyv_time_to_climb", R"j({"RC0":"12 m/s","Hc":"6000 m","h1":"0 m","h2":"3000 m"})j", "t"},
        {"Takeoff ground roll: weight 20 kN, wing area 16 m^2, thrust 4 kN, sea level, mu 0.02, CL max 1.8, CD 0.05, VLO 35 m/s",
         "NEEDS_INPUT", "skyv_takeoff_ground_roll",
         R"j({"W":"20 kN","S":"16 m^2","h":"0 m","T":"4 kN","mu":0.02,"CD":0.05,"VLO":"35 m/s"})j", "s"},
};

TEST(ModelAskTable, SymbolsWithTheirSubscriptApart) {
    expect_cases(std::begin(kSymbolsWithTheirSubscriptApart), std::end(kSymbolsWithTheirSubscriptApart));
}


// A small number written as a word right before a unit spelled out is that
// number of the unit ("in one hour", "two tonnes"); "one in 35" stays a glide
// of one in 35, not inches.
const Case kNumbersInWordsBeforeAUnit[] = {
        {"Transfer angle between r1 = [7000, 0, 0] km and r2 = [0, 8000, 0] km with a time of flight of one hour?",
         "SOLVED", "skyv_lambert_problem", R"j({"r1":[7000,0,0],"r2":[0,8000,0],"tof":"1 hour"})j", "dtheta_deg"},
        {"Circular orbit with a period of two hours: what altitude?",
         "SOLVED", "skyv_altitude_for_period", R"j({"T":"2 hours"})j", "h"},
        {"What is the stall speed of a two tonne aircraft with 16 m2 wing and CLmax 1.5 at sea level?",
         "SOLVED", "skyv_stall_speed", R"j({"W":"2 tonne","S":"16 m2","CLmax":1.5,"h":"0 m"})j", "V_stall"},
        {"Propellant mass: burnout mass two tonnes, delta-v 1.5 km/s, Isp 320 s",
         "SOLVED", "skyv_propellant_for_delta_v", R"j({"dv":"1.5 km/s","Isp":"320 s","mf":"2 tonnes"})j", "mp"},
        {"A sailplane glides one in 35. How far from 1,200 m?",
         "SOLVED", "skyv_glide_range", R"j({"dh":"1200 m","LD":35.0})j", "range"},
};

TEST(ModelAskTable, NumbersInWordsBeforeAUnit) {
    expect_cases(std::begin(kNumbersInWordsBeforeAUnit), std::end(kNumbersInWordsBeforeAUnit));
}


// Stage counts and stage lists in words: "a three-stage rocket" counts the
// stages as "a 3-stage rocket" does; the order a list is written in ("bottom
// stage first") names no input; "0.1 and 0.12, 290 and 440 s" is two pairs,
// never one list that runs across them.
const Case kStageCountsAndListsInWords[] = {
        {"Payload fraction of a four-stage launcher whose identical stages have Isp 320 s and eps 0.09, for 9.3 km/s?",
         "SOLVED", "skyv_identical_stages_payload", R"j({"n":4,"dv":"9.3 km/s","Isp":"320 s","eps":0.09})j",
         "payload_fraction"},
        {"A two-stage rocket with identical stages of Isp 310 s and a structural coefficient of 0.12 must reach 7.5 km/s. Payload fraction?",
         "SOLVED", "skyv_identical_stages_payload", R"j({"n":2,"dv":"7.5 km/s","Isp":"310 s","eps":0.12})j",
         "payload_fraction"},
        {"Optimal staging: Isp 300, 350 and 450 s, structural coefficients 0.08, 0.10 and 0.12 (bottom stage first), total delta-v 9.5 km/s, payload 5000 kg. Minimum lift-off mass?",
         "SOLVED", "skyv_optimal_staging",
         R"j({"Isp":[300.0,350.0,450.0],"eps":[0.08,0.1,0.12],"dv":"9.5 km/s","m_pl":"5000 kg"})j", "m0"},
        {"Optimal staging: 0.1 and 0.12, 290 and 440 s, total delta-v 9 km/s, payload 2000 kg. Minimum lift-off mass?",
         "NEEDS_INPUT", "skyv_optimal_staging", R"j({"Isp":[290.0,440.0],"dv":"9 km/s","m_pl":"2000 kg"})j", "m0"},
};

TEST(ModelAskTable, StageCountsAndListsInWords) {
    expect_cases(std::begin(kStageCountsAndListsInWords), std::end(kStageCountsAndListsInWords));
}


// A rate written with its stroke apart from the number ("0.55 /h") is per
// hour; a height "above the ground" or "AGL" is the height a glide loses,
// not the glide's range over the ground.
const Case kRatesWithAStrokeAndHeightsAboveTheGround[] = {
        {"Jet endurance with TSFC 0.7 /h and L/D 14, weight 300 kN down to 250 kN?",
         "SOLVED", "skyv_breguet_endurance_jet", R"j({"c":"0.7 1/h","LD":14.0,"W0":"300 kN","W1":"250 kN"})j", "E"},
        {"Range of a jet at 230 m/s, L/D 16, c 0.6 /h, gross weight 70,000 kg burning down to 58,000 kg?",
         "SOLVED", "skyv_breguet_range_jet",
         R"j({"V":"230 m/s","c":"0.6 1/h","LD":16.0,"W0":"70000 kg","W1":"58000 kg"})j", "R"},
        {"At 2000 m above the ground, a glider with L/D 25 glides how far?",
         "SOLVED", "skyv_glide_range", R"j({"dh":"2000 m","LD":25.0})j", "range"},
        {"Lost the engine at 4500 ft AGL, best glide ratio 10:1 - how much ground can I cover?",
         "SOLVED", "skyv_glide_range", R"j({"dh":"4500 ft","LD":10.0})j", "range"},
};

TEST(ModelAskTable, RatesWithAStrokeAndHeightsAboveTheGround) {
    expect_cases(std::begin(kRatesWithAStrokeAndHeightsAboveTheGround),
                 std::end(kRatesWithAStrokeAndHeightsAboveTheGround));
}


// Fractions of a reference named in words: the centre of gravity "at 0.30 of
// the mean chord" beside a tail arm "3.0 mean chords" from one aerodynamic
// centre to the other; the position of maximum camber only for a value its
// words place ("located at 0.5 chord"), never the camber itself.
const Case kFractionsOfAReference[] = {
        {"h_ac 0.25, centre of gravity at 0.30 of the mean chord. a_w 4.8 per rad, a_t 3.9 per rad, St/S 0.2, the distance from the wing aerodynamic centre to the tail aerodynamic centre is 3.0 mean chords, downwash gradient 0.4. Neutral point?",
         "SOLVED", "skyv_neutral_point",
         R"j({"h_ac":0.25,"a_w":4.8,"a_t":3.9,"St_S":0.2,"lt_c":3.0,"deps":0.4,"h_cg":0.3})j", "h_n"},
        {"Thin airfoil: maximum camber 4% of the chord, located at 40% chord, alpha 2 deg. Section lift coefficient?",
         "SOLVED", "skyv_naca4_thin_airfoil", R"j({"m":0.04,"p":0.4,"alpha":"2 deg"})j", "CL"},
        {"Section lift coefficient by thin airfoil theory: camber 3% of chord with its maximum located at 0.35 chord, alpha 4°",
         "SOLVED", "skyv_naca4_thin_airfoil", R"j({"m":0.03,"p":0.35,"alpha":"4 °"})j", "CL"},
        {"A cambered section has a maximum camber of 0.02 of the chord located at 0.3 chord; angle of attack 5°. Section CL?",
         "SOLVED", "skyv_naca4_thin_airfoil", R"j({"m":0.02,"p":0.3,"alpha":"5 °"})j", "CL"},
        {"Thin airfoil theory, maximum camber 0.04, angle of attack 2 deg: section CL?",
         "NEEDS_INPUT", "skyv_naca4_thin_airfoil", R"j({"m":0.04,"alpha":"2 deg"})j", "CL"},
};

TEST(ModelAskTable, FractionsOfAReference) {
    expect_cases(std::begin(kFractionsOfAReference), std::end(kFractionsOfAReference));
}


// A value named by a longer phrase that holds its input's words: a mass's
// own word right after the value ("a 2000 kg burnout mass") names it, though
// the asking words before it name the propellant; the stations an area ratio
// is taken between ("inlet area ratio") name no other quantity.
const Case kValuesNamedByALongerPhrase[] = {
        {"How much propellant does a probe with a 900 kg burnout mass need for 2.2 km/s at an Isp of 310 s?",
         "SOLVED", "skyv_propellant_for_delta_v", R"j({"dv":"2.2 km/s","Isp":"310 s","mf":"900 kg"})j", "mp"},
        {"How much propellant does a probe need with 500 kg of payload for 2 km/s at Isp 300 s?",
         "NEEDS_INPUT", "skyv_propellant_for_delta_v", R"j({"dv":"2 km/s","Isp":"300 s"})j", "mp"},
        {"How much propellant does a spacecraft with a 2000 kg initial mass need for 1.5 km/s at Isp 320 s?",
         "NEEDS_INPUT", "skyv_propellant_for_delta_v", R"j({"dv":"1.5 km/s","Isp":"320 s"})j", "mp"},
        {"Subsonic Mach number for an inlet area ratio of 1.8?",
         "SOLVED", "skyv_mach_from_area_ratio", R"j({"ar":1.8,"regime":"subsonic"})j", "M"},
};

TEST(ModelAskTable, ValuesNamedByALongerPhrase) {
    expect_cases(std::begin(kValuesNamedByALongerPhrase), std::end(kValuesNamedByALongerPhrase));
    // the area ratio is read from "exit-to-throat area ratio"
    qn::Json r = ask("A nozzle's exit-to-throat area ratio is 4. Supersonic Mach number?");
    EXPECT_EQ(qn::json_write(r["inputs"]["ar"]), "4.0") << qn::json_write(r);
}



// Numbers written in words: tens, hundreds and a decimal point in words, and a
// sign in words; "one" to "twelve" alone stay words unless a unit follows them.
const Case kNumbersWrittenInWords[] = {
        {"Orbital period of a circular orbit at an altitude of four hundred kilometres?",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"400 km"})j", "T"},
        {"Stall speed for a weight of 9 kN, wing area 15 m^2, CLmax one point four, at sea level?",
         "SOLVED", "skyv_stall_speed", R"j({"W":"9 kN","S":"15 m^2","CLmax":1.4,"h":"0 m"})j", "V_stall"},
        {"Turn radius at 200 km/h in a level turn banked forty-five degrees?",
         "SOLVED", "skyv_level_turn_bank", R"j({"V":"200 km/h","phi":"45 degrees"})j", "R"},
        {"How far can a glider with an L/D of thirty-two glide from 1,500 m?",
         "SOLVED", "skyv_glide_range", R"j({"dh":"1500 m","LD":32.0})j", "range"},
        {"Isentropic flow at Mach two point two, gamma one point three: area ratio?",
         "SOLVED", "skyv_isentropic_flow", R"j({"M":2.2,"gamma":1.3})j", "A_Astar"},
        {"Critical Mach number of an airfoil by Prandtl-Glauert if its minimum pressure coefficient is minus 0.45?",
         "SOLVED", "skyv_critical_mach", R"j({"Cp0":-0.45,"rule":"prandtl-glauert"})j", "M_cr"},
        // "one of" is no number; a number in words with no unit is no altitude
        {"Stall speed of one of our trainers: weight 9 kN, wing 15 m^2, CLmax 1.5 at sea level?",
         "SOLVED", "skyv_stall_speed", R"j({"W":"9 kN","S":"15 m^2","CLmax":1.5,"h":"0 m"})j", "V_stall"},
};

TEST(ModelAskTable, NumbersWrittenInWords) {
    expect_cases(std::begin(kNumbersWrittenInWords), std::end(kNumbersWrittenInWords));
    expect_never_solved("Orbital period of a circular orbit at an altitude of four hundred?");
    // "minus" between two numbers takes one from the other; it is no sign of the second
    qn::Json r = ask("Density altitude at 2000 m pressure altitude and 40 minus 5 degrees C?");
    EXPECT_NE(r["outcome"].text(), "SOLVED") << qn::json_write(r);
}


// Units as people run them together or write them after one stroke ("sqft",
// "J/kgK", "J/kg·K": all after the stroke divides), a Mach number against its
// letter ("M1.8"), a starred symbol after a value ("M=0.5 fL*/D?", no unit "fL"),
// a flight level beside another value's words, and a nautical mile as "nm".
const Case kUnitsAndSymbolsRunTogether[] = {
        {"Wing loading of a 1,200 kg aircraft with 16 sqm of wing?",
         "SOLVED", "skyv_wing_loading", R"j({"W":"1200 kg","S":"16 m^2"})j", "wing_loading"},
        {"Stall speed for 2,400 lb, 170 sqft, CLmax 1.5 at sea level?",
         "SOLVED", "skyv_stall_speed", R"j({"W":"2400 lb","S":"170 ft^2","CLmax":1.5,"h":"0 m"})j", "V_stall"},
        {"Choked mass flow through a 20 cm2 throat, p0 3 MPa, T0 600 K, gamma 1.3, R 320 J/kgK?",
         "SOLVED", "skyv_choked_mass_flow",
         R"j({"p0":"3 MPa","T0":"600 K","A":"20 cm2","gamma":1.3,"R":"320 J/(kg*K)"})j", "mdot"},
        {"Choked mass flow through a 20 cm2 throat, p0 3 MPa, T0 600 K, gamma 1.3, R 320 J/kg·K?",
         "SOLVED", "skyv_choked_mass_flow",
         R"j({"p0":"3 MPa","T0":"600 K","A":"20 cm2","gamma":1.3,"R":"320 J/(kg*K)"})j", "mdot"},
        {"Choked mass flow through a 20 cm2 throat, p0 3 MPa, T0 600 K, gamma 1.3, R 320 J/kg-K?",
         "SOLVED", "skyv_choked_mass_flow",
         R"j({"p0":"3 MPa","T0":"600 K","A":"20 cm2","gamma":1.3,"R":"320 J/(kg*K)"})j", "mdot"},
        {"Isentropic flow at M1.8: T0/T?",
         "SOLVED", "skyv_isentropic_flow", R"j({"M":1.8})j", "T0_T"},
        {"Normal shock at M3.2: downstream Mach?",
         "SOLVED", "skyv_normal_shock", R"j({"M1":3.2})j", "M2"},
        {"Fanno M=0.5 fL*/D?",
         "SOLVED", "skyv_fanno_flow", R"j({"M":0.5})j", "fLD"},
        // letters run on to the next "=" are that value's symbol ("St" is no stokes)
        {"h_ac=0.25 a_w=4.8 a_t=3.9 St/S=0.22 lt/c=3.2 deps/dalpha=0.4 h_cg=0.3, neutral point?",
         "SOLVED", "skyv_neutral_point",
         R"j({"h_ac":0.25,"a_w":4.8,"a_t":3.9,"St_S":0.22,"lt_c":3.2,"deps":0.4,"h_cg":0.3})j", "h_n"},
        {"CAS 250 kt FL240 TAS?",
         "SOLVED", "skyv_true_airspeed_from_calibrated", R"j({"CAS":"250 kt","hp":"24000 ft"})j", "TAS"},
        {"TAS 450 kt FL390, what CAS?",
         "SOLVED", "skyv_calibrated_airspeed", R"j({"V":"450 kt","hp":"39000 ft"})j", "CAS"},
        // a low-speed pressure coefficient is no speed
        {"Exercise 3: the minimum pressure coefficient at low speed is -0.4. Critical Mach number by Prandtl-Glauert?",
         "SOLVED", "skyv_critical_mach", R"j({"Cp0":-0.4,"rule":"prandtl-glauert"})j", "M_cr"},
};

TEST(ModelAskTable, UnitsAndSymbolsRunTogether) {
    expect_cases(std::begin(kUnitsAndSymbolsRunTogether), std::end(kUnitsAndSymbolsRunTogether));
    // a turn radius in nautical miles is no bank angle (no capability gives the bank from a radius)
    expect_never_solved("bank angle for a 2 nm radius turn at 300 KTAS?");
    expect_never_solved("bank angle 2 NM radius turn at 300 KTAS?");
}


// A ratio written as how many times one thing is another ("the exit area is 4
// times the throat area", "1.8 times its static pressure", "by a factor of
// ten"); the words of another quantity still forbid the input.
const Case kRatiosAsTimes[] = {
        {"A nozzle's exit is three times the throat area. Supersonic exit Mach number?",
         "SOLVED", "skyv_mach_from_area_ratio", R"j({"ar":3.0,"regime":"supersonic"})j", "M"},
        {"The exit area is 2.2 times the throat area, flow on the subsonic branch. Exit Mach?",
         "SOLVED", "skyv_mach_from_area_ratio", R"j({"ar":2.2,"regime":"subsonic"})j", "M"},
        {"The stagnation pressure of the stream is 2.5 times its static pressure. Mach number?",
         "SOLVED", "skyv_mach_from_pressure_ratio", R"j({"pr":2.5})j", "M"},
        {"Across a normal shock the static pressure rises by a factor of five. Downstream Mach?",
         "SOLVED", "skyv_normal_shock_from_pressure_ratio", R"j({"p21":5.0})j", "M2"},
};

TEST(ModelAskTable, RatiosWrittenAsTimes) {
    expect_cases(std::begin(kRatiosAsTimes), std::end(kRatiosAsTimes));
    expect_never_solved("The stagnation temperature is 1.8 times the static temperature. Mach number?");
    expect_never_solved("Across a normal shock the density rises by a factor of 3. Upstream Mach?");
}


// "Dry mass plus payload" (or "with payload") is the mass left at burnout, no
// payload of its own; a payload alone is still no burnout mass.
const Case kDryMassWithPayload[] = {
        {"How much propellant for 2.8 km/s at an Isp of 300 s if the dry mass plus payload is 900 kg?",
         "SOLVED", "skyv_propellant_for_delta_v", R"j({"dv":"2.8 km/s","Isp":"300 s","mf":"900 kg"})j", "mp"},
        {"What delta-v does a rocket get with Isp 300 s, lift-off mass 5000 kg and a dry mass plus payload of 2000 kg?",
         "SOLVED", "skyv_rocket_delta_v", R"j({"Isp":"300 s","m0":"5000 kg","mf":"2000 kg"})j", "dv"},
        {"Isp 280 s, initial mass 12 t, dry mass with payload 4 t: delta-v?",
         "SOLVED", "skyv_rocket_delta_v", R"j({"Isp":"280 s","m0":"12 t","mf":"4 t"})j", "dv"},
};

TEST(ModelAskTable, DryMassWithPayload) {
    expect_cases(std::begin(kDryMassWithPayload), std::end(kDryMassWithPayload));
    expect_never_solved("What delta-v with Isp 300 s, lift-off mass 5000 kg and payload 2000 kg?");
    expect_never_solved("How much propellant for 2 km/s at Isp 300 s with a payload of 500 kg?");
}


// An air density named by its symbol or its words and written without a unit:
// a number from 0.1 to 1.5 is in kg/m^3, the only unit that gives air such a
// density; any other number, or a word after it that may be a unit, is not placed.
const Case kAirDensityWithoutAUnit[] = {
        {"Rotor hover power: D = 8 m, T = 20 kN, rho = 1.0",
         "SOLVED", "skyv_actuator_disk_hover", R"j({"T":"20 kN","D":"8 m","rho":"1.0 kg/m^3"})j", "P_ideal"},
        {"Hover power of an 8 m rotor lifting 20 kN where the air density is 0.9?",
         "SOLVED", "skyv_actuator_disk_hover", R"j({"T":"20 kN","D":"8 m","rho":"0.9 kg/m^3"})j", "P_ideal"},
        {"Hover power of an 8 m rotor lifting 20 kN where the air density is 0.0019?",
         "NEEDS_INPUT", "skyv_actuator_disk_hover", R"j({"T":"20 kN","D":"8 m"})j", "P_ideal"},
        {"Hover power of an 8 m rotor lifting 20 kN, density 1.1 slug/ft3?",
         "NEEDS_INPUT", "skyv_actuator_disk_hover", R"j({"T":"20 kN","D":"8 m"})j", "P_ideal"},
        {"Hover power of an 8 m rotor lifting 20 kN at 1.1?",
         "NEEDS_INPUT", "skyv_actuator_disk_hover", R"j({"T":"20 kN","D":"8 m"})j", "P_ideal"},
};

TEST(ModelAskTable, AirDensityWithoutAUnit) {
    expect_cases(std::begin(kAirDensityWithoutAUnit), std::end(kAirDensityWithoutAUnit));
}


// A symbol written without its subscript ("γ = 6°" of the entry angle gamma_e)
// where its unit fits the one input so written; a height after "passing" is
// where the vehicle is, as after "at"; a quantity "at peak deceleration" only
// where the question says that moment.
const Case kSubscriptsLeftOutAndHeightsPassed[] = {
        {"Ballistic entry: m = 2000 kg, CD = 1.2, A = 5 m², VE = 7.8 km/s, γ = 6°. What's the speed at 30 km altitude?",
         "SOLVED", "skyv_ballistic_entry_velocity",
         R"j({"m":"2000 kg","CD":1.2,"A":"5 m²","VE":"7.8 km/s","gamma_e":"6 °","h":"30 km"})j", "V"},
        {"Ballistic entry, m = 2000 kg, CD = 1.2, A = 5 m², VE = 7.8 km/s, entry angle 6°, passing 30 km: speed?",
         "SOLVED", "skyv_ballistic_entry_velocity",
         R"j({"m":"2000 kg","CD":1.2,"A":"5 m²","VE":"7.8 km/s","gamma_e":"6 °","h":"30 km"})j", "V"},
        {"Allen-Eggers: m = 1200 kg, CD = 1.2, A = 3 m², VE = 7.5 km/s, γ = 12°. Speed at maximum deceleration?",
         "SOLVED", "skyv_ballistic_entry_peak_deceleration",
         R"j({"m":"1200 kg","CD":1.2,"A":"3 m²","VE":"7.5 km/s","gamma_e":"12 °"})j", "V_peak"},
        // a ratio of specific heats is no entry angle
        {"Allen-Eggers peak deceleration: m = 1500 kg, CD = 1.3, A = 4 m^2, VE = 7.5 km/s, gamma = 1.4?",
         "NEEDS_INPUT", "skyv_ballistic_entry_peak_deceleration",
         R"j({"m":"1500 kg","CD":1.3,"A":"4 m^2","VE":"7.5 km/s"})j", ""},
};

// ... and the other way: a subscript that the input's symbol leaves out, which
// a word of its meaning begins with ("eta_p" of a propeller efficiency "eta").
const Case kSubscriptsAdded[] = {
        {"Prop range: eta_p = 0.8, c = 0.5 lb/(hp*h), L/D = 12, W0 = 3000 lb, W1 = 2600 lb?",
         "SOLVED", "skyv_breguet_range_prop",
         R"j({"eta":0.8,"c":"0.5 lb/(hp*h)","LD":12.0,"W0":"3000 lb","W1":"2600 lb"})j", "R"},
        {"Prop range: eta_x = 0.8, c = 0.5 lb/(hp*h), L/D = 12, W0 = 3000 lb, W1 = 2600 lb?",
         "NEEDS_INPUT", "skyv_breguet_range_prop",
         R"j({"c":"0.5 lb/(hp*h)","LD":12.0,"W0":"3000 lb","W1":"2600 lb"})j", "R"},
};

TEST(ModelAskTable, SubscriptsLeftOutAndHeightsPassed) {
    expect_cases(std::begin(kSubscriptsAdded), std::end(kSubscriptsAdded));
    expect_cases(std::begin(kSubscriptsLeftOutAndHeightsPassed), std::end(kSubscriptsLeftOutAndHeightsPassed));
    // no altitude: the speed at the moment of peak deceleration is not what is asked
    expect_never_solved("Ballistic entry: m = 1200 kg, CD = 1.2, A = 3 m², VE = 7.5 km/s, γ = 12°. What's the velocity?");
}


// "Sea level" named first as the place of another quantity ("sea-level ROC")
// and later as the start of a climb: the later mention states the height.
const Case kSeaLevelNamedTwice[] = {
        {"Sea-level ROC 1,200 ft/min, absolute ceiling 16,000 ft. Minutes to climb from sea level to 8,000 ft?",
         "SOLVED", "skyv_time_to_climb", R"j({"RC0":"1200 ft/min","Hc":"16000 ft","h1":"0 m","h2":"8000 ft"})j", "t_min"},
        {"Sea level ROC 1,200 ft/min, ceiling 16,000 ft: time to climb to 8,000 ft?",
         "NEEDS_INPUT", "skyv_time_to_climb", R"j({"RC0":"1200 ft/min","Hc":"16000 ft","h2":"8000 ft"})j", "t"},
};

TEST(ModelAskTable, SeaLevelNamedTwice) {
    expect_cases(std::begin(kSeaLevelNamedTwice), std::end(kSeaLevelNamedTwice));
}


// A length "across" a thing is its diameter, whatever result words come before it.
TEST(ModelAskTable, ALengthAcrossIsADiameter) {
    const Case cases[] = {
            {"Our fan disc is 1.2 m across and gives 400 N of thrust flying at 30 m/s, air density 1.2 kg/m^3. Induced velocity at the disc?",
             "SOLVED", "skyv_actuator_disk_forward",
             R"j({"T":"400 N","V":"30 m/s","D":"1.2 m","rho":"1.2 kg/m^3"})j", "v_i"},
    };
    expect_cases(std::begin(cases), std::end(cases));
}


// "via" begins the phrase of the value after it: the words of the orbit before
// it ("a 100,000 km circular orbit via an apoapsis at ...") are not that value's.
TEST(ModelAskTable, ViaBeginsAValuesOwnPhrase) {
    const Case cases[] = {
            {"Bi-elliptic transfer from a 7000 km circular orbit to a 105,000 km circular orbit via an intermediate apoapsis of 200,000 km: total delta-v?",
             "SOLVED", "skyv_bielliptic_transfer", R"j({"h1":"7000 km","h2":"105000 km","hb":"200000 km"})j", "dv"},
    };
    expect_cases(std::begin(cases), std::end(cases));
}


// A nozzle's expansion ratio is its exit-to-throat area ratio.
TEST(ModelAskTable, AnExpansionRatioIsTheExitToThroatAreaRatio) {
    const Case cases[] = {
            {"A converging-diverging nozzle with expansion ratio 2.5, reservoir 500 kPa, back pressure 350 kPa: shock area ratio?",
             "SOLVED", "skyv_nozzle_normal_shock", R"j({"pc":"500 kPa","pb":"350 kPa","eps":2.5})j", "As_At"},
    };
    expect_cases(std::begin(cases), std::end(cases));
}


// A reading that cannot place a stated value and finds no asked result among
// its own gives way to one that reads every value and the asked result with
// no doubt: a period given and a height asked is the altitude for that
// period, not the speed of an orbit at a height.
const Case kPeriodGivenHeightAsked[] = {
        {"A satellite must circle the Earth every 3 hours in a circular orbit. At what height does it fly?",
         "SOLVED", "skyv_altitude_for_period", R"j({"T":"3 hours"})j", "h"},
        {"For a 90-minute circular orbit, how high above the Earth is the spacecraft, in km?",
         "SOLVED", "skyv_altitude_for_period", R"j({"T":"90 minute"})j", "h_km"},
        {"Which altitude gives a circular orbit a period of 2 h?",
         "SOLVED", "skyv_altitude_for_period", R"j({"T":"2 h"})j", "h"},
        {"What height above the Earth must a circular orbit have to go round once every 95 minutes?",
         "SOLVED", "skyv_altitude_for_period", R"j({"T":"95 minutes"})j", "h"},
        {"My satellite should complete one circular orbit of the Earth every 6 hours; how high up is it, in km?",
         "SOLVED", "skyv_altitude_for_period", R"j({"T":"6 hours"})j", "h_km"},
        {"Circular orbit at 400 km: period?",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"400 km"})j", "T"},
};

TEST(ModelAskTable, PeriodGivenHeightAsked) {
    expect_cases(std::begin(kPeriodGivenHeightAsked), std::end(kPeriodGivenHeightAsked));
}


// "abs ceiling" is the absolute one (and "ABS" alone, the brakes, no word of a
// ceiling); "the flow" is the moving air, which names
// no quantity ("what Mach number is the flow", "the induced flow through the
// disk"), while a flow with an amount ("fuel flow", "flow rate") is one; "N
// times the static pressure" is the placed ratio's own wording.
const Case kShortWordsAndTheFlow[] = {
        {"abs ceiling of a jet: W 60 kN, S 30 m2, T0 20 kN, CD0 0.025, AR 8, e 0.8",
         "SOLVED", "skyv_absolute_ceiling_jet",
         R"j({"W":"60 kN","S":"30 m2","T0":"20 kN","CD0":0.025,"AR":8.0,"e":0.8})j", "h_abs"},
        {"jet abs. ceiling, W=80 kN, S=35 m², sea-level thrust 30 kN, CD0=0.02, AR=9, e=0.85, in ft",
         "SOLVED", "skyv_absolute_ceiling_jet",
         R"j({"W":"80 kN","S":"35 m²","T0":"30 kN","CD0":0.02,"AR":9.0,"e":0.85})j", "h_abs_ft"},
        {"Landing with ABS at a sea-level field: weight 2300 lb, wing 174 ft^2, touchdown 55 kt, braking friction 0.3, CL 0.4, CD 0.06 - ground roll?",
         "SOLVED", "skyv_landing_ground_roll",
         R"j({"W":"2300 lb","S":"174 ft^2","h":"0 m","VTD":"55 kt","mu":0.3,"CL":0.4,"CD":0.06})j", "s"},
        {"Pitot pressure 150 kPa, static pressure 100 kPa: what Mach number is the flow?",
         "SOLVED", "skyv_mach_from_pitot", R"j({"p":"100 kPa","pt":"150 kPa"})j", "M"},
        {"Rotor of 8 m diameter hovering with 20 kN thrust in air of density 1.225 kg/m^3: how fast is the induced flow at the disk?",
         "SOLVED", "skyv_actuator_disk_hover", R"j({"T":"20 kN","D":"8 m","rho":"1.225 kg/m^3"})j", "v_i"},
        {"What is the Mach number of the flow if the stagnation pressure is 2 times the static pressure?",
         "SOLVED", "skyv_mach_from_pressure_ratio", R"j({"pr":2.0})j", "M"},
        {"What is the flow rate through a rotor of 8 m diameter hovering with 20 kN thrust, density 1.225 kg/m^3?",
         "NEEDS_INPUT", "skyv_actuator_disk_hover", R"j({"T":"20 kN","D":"8 m","rho":"1.225 kg/m^3"})j", ""},
};

TEST(ModelAskTable, ShortWordsAndTheFlow) {
    expect_cases(std::begin(kShortWordsAndTheFlow), std::end(kShortWordsAndTheFlow));
}


// Two complete readings of one result's symbol (the speed of the steepest
// climb and of the fastest climb): the one whose name's quantity the question
// writes ("the climb angle") when it writes none of the other's; never the
// other one's extreme when the question writes this one's quantity beside it,
// nor a name's word written only with a value ("at an altitude of 35 km") for
// a result the asked words do not name.
const Case kClimbAngleOrRateOfClimb[] = {
        {"Jet with W=50 kN, S=25 m², h=5 km, T=12 kN, CD0=0.022, AR=8, e=0.8: at what speed is the climb angle largest?",
         "SOLVED", "skyv_max_climb_angle_jet",
         R"j({"W":"50 kN","S":"25 m²","h":"5 km","T":"12 kN","CD0":0.022,"AR":8.0,"e":0.8})j", "V"},
        {"Jet: W 50 kN, S 25 m2, at 5000 m thrust 12 kN, CD0 0.022, AR 8, e 0.8. Which airspeed gives the greatest rate of climb?",
         "SOLVED", "skyv_max_rate_of_climb_jet",
         R"j({"W":"50 kN","S":"25 m2","h":"5000 m","T":"12 kN","CD0":0.022,"AR":8.0,"e":0.8})j", "V"},
};

TEST(ModelAskTable, ClimbAngleOrRateOfClimb) {
    expect_cases(std::begin(kClimbAngleOrRateOfClimb), std::end(kClimbAngleOrRateOfClimb));
    expect_never_solved("Jet with W=50 kN, S=25 m², h=5 km, T=12 kN, CD0=0.022, AR=8, e=0.8: what is the rate of climb when the climb angle is greatest?");
    // the deceleration at an altitude the question names is no peak deceleration
    qn::Json r = ask("Ballistic entry of a 400 kg probe, CD 1, area 1.5 m^2, entry speed 10 km/s, 30 deg below horizontal: deceleration in g at an altitude of 35 km?");
    EXPECT_EQ(r["outcome"].text(), "SOLVED") << qn::json_write(r);
    EXPECT_EQ(r["capability"].text(), "skyv_ballistic_entry_velocity");
    EXPECT_EQ(r["target"].text(), "n");
    // a deflection angle that is not asked as the largest is no maximum deflection
    expect_never_solved("Oblique shock in a Mach 2.5 air flow: what is the deflection angle?");
}


// "How many g": the load factor of a turn, the deceleration in g of a body
// the air slows; the unit the form asks in stays in the question's last
// sentence when a question mark ends it.
const Case kHowManyG[] = {
        {"How many g is a 600 kg capsule pulling at 45 km altitude, CD 1.2, area 2 m2, entry at 7.5 km/s, 6 deg below the horizontal?",
         "SOLVED", "skyv_ballistic_entry_velocity",
         R"j({"m":"600 kg","CD":1.2,"A":"2 m2","VE":"7.5 km/s","gamma_e":"6 deg","h":"45 km"})j", "n"},
        {"How many g does a 1200 kg capsule with CD 1.2 and area 3 m2 feel at 40 km, entering ballistically at 7.8 km/s and 7 deg below the horizontal?",
         "SOLVED", "skyv_ballistic_entry_velocity",
         R"j({"m":"1200 kg","CD":1.2,"A":"3 m2","VE":"7.8 km/s","gamma_e":"7 deg","h":"40 km"})j", "n"},
        {"In a 60 degree banked level turn at 120 kt, how many g do I pull?",
         "SOLVED", "skyv_level_turn_bank", R"j({"V":"120 kt","phi":"60 degree"})j", "n"},
};

TEST(ModelAskTable, HowManyG) { expect_cases(std::begin(kHowManyG), std::end(kHowManyG)); }


// The same result from two capabilities, one of which cannot take the value
// the question gives: a stagnation-to-static pressure ratio with an
// isentropic ratio asked is read from that pressure ratio, not left for a
// Mach number the question does not state.
const Case kSameResultFromTheGivenValue[] = {
        {"isentropic flow, p0/p = 3: what are T0/T and A/A*?",
         "SOLVED", "skyv_mach_from_pressure_ratio", R"j({"pr":3.0})j", "T0_T"},
        {"Isentropic flow at p0/p = 2.2, find A/A*",
         "SOLVED", "skyv_mach_from_pressure_ratio", R"j({"pr":2.2})j", "A_Astar"},
        {"Isentropic flow at Mach 2.2, find A/A*",
         "SOLVED", "skyv_isentropic_flow", R"j({"M":2.2})j", "A_Astar"},
};

TEST(ModelAskTable, SameResultFromTheGivenValue) {
    expect_cases(std::begin(kSameResultFromTheGivenValue), std::end(kSameResultFromTheGivenValue));
}


// A nozzle expanded perfectly, ideally or "to match the ambient" is at the
// optimum area ratio, whose results the question asks, though it writes the
// thrust coefficient's or an engine's name; with an area ratio given too, the
// two say different things and no answer is given.
const Case kPerfectlyExpandedNozzles[] = {
        {"What thrust coefficient does an ideally expanded nozzle give with ambient 101 kPa, a 10 MPa chamber and gamma 1.2?",
         "SOLVED", "skyv_optimum_area_ratio", R"j({"gamma":1.2,"pc":"10 MPa","pa":"101 kPa"})j", "CF"},
        {"Rocket engine chamber at 800 psi, its nozzle expanded to match the 14.7 psi ambient, gamma 1.2: exit Mach number?",
         "SOLVED", "skyv_optimum_area_ratio", R"j({"gamma":1.2,"pc":"800 psi","pa":"14.7 psi"})j", "Me"},
        {"Nozzle thrust coefficient for pc 7 MPa, pa 100 kPa, gamma 1.2, expansion ratio 15?",
         "SOLVED", "skyv_thrust_coefficient", R"j({"gamma":1.2,"eps":15.0,"pc":"7 MPa","pa":"100 kPa"})j", "CF"},
};

TEST(ModelAskTable, PerfectlyExpandedNozzles) {
    expect_cases(std::begin(kPerfectlyExpandedNozzles), std::end(kPerfectlyExpandedNozzles));
    expect_never_solved("Thrust coefficient of a nozzle with area ratio 10, pc 3 MPa, ambient 50 kPa, gamma 1.25, perfectly expanded?");
}


// Staying in the air asks how long: a glide's time to lose its height is that,
// though "endurance" is another capability's word; a jet with its fuel is
// still the jet's endurance.
const Case kHowLongAGlideStaysUp[] = {
        {"A glider with L/D 30 at 80 km/h loses 800 m of height: how long does it stay airborne?",
         "SOLVED", "skyv_glide_range", R"j({"dh":"800 m","LD":30.0,"V":"80 km/h"})j", "time"},
        {"My sailplane has a glide ratio of 38 and flies at 95 km/h; with 1200 m of height to lose, how long will it remain in the air?",
         "SOLVED", "skyv_glide_range", R"j({"dh":"1200 m","LD":38.0,"V":"95 km/h"})j", "time"},
        {"How long can a jet with L/D 15, TSFC 0.6 /h, from 60 t to 50 t stay in the air?",
         "SOLVED", "skyv_breguet_endurance_jet", R"j({"c":"0.6 1/h","LD":15.0,"W0":"60 t","W1":"50 t"})j", "E"},
};

TEST(ModelAskTable, HowLongAGlideStaysUp) {
    expect_cases(std::begin(kHowLongAGlideStaysUp), std::end(kHowLongAGlideStaysUp));
}


// A result asked by its symbol or a short phrase after the values, where the
// question opens with a labelled value: the few words after the last value and
// its unit name the result ("h=8000 m V=180 m/s Re?"), a joined symbol among
// them ("W/S in psf?"); a one-letter symbol alone before the "?" too. Never the
// words after a value that a preposition introduces ("... at sea level?").
const Case kResultAskedAfterTheValues[] = {
        {"m0=5000 kg mf=2000 kg Isp=300 s dv?",
         "SOLVED", "skyv_rocket_delta_v", R"j({"Isp":"300 s","m0":"5000 kg","mf":"2000 kg"})j", "dv"},
        {"M=2 gamma=1.4 p0/p?",
         "SOLVED", "skyv_isentropic_flow", R"j({"M":2.0,"gamma":1.4})j", "p0_p"},
        {"M1 = 3, theta 15°, strong shock wave angle?",
         "SOLVED", "skyv_oblique_shock", R"j({"M1":3.0,"theta":"15 °","branch":"strong"})j", "beta_deg"},
        {"Isp=250 s, m0=800 kg, mf=500 kg, delta-v in km/s?",
         "SOLVED", "skyv_rocket_delta_v", R"j({"Isp":"250 s","m0":"800 kg","mf":"500 kg"})j", "dv"},
        {"V=200 m/s h=5000 m q?",
         "SOLVED", "skyv_flight_condition", R"j({"V":"200 m/s","h":"5000 m"})j", "q"},
        {"h=8000 m V=180 m/s Re?",
         "SOLVED", "skyv_flight_condition", R"j({"V":"180 m/s","h":"8000 m"})j", "Re"},
        {"m=800 kg S=12 m2 W/S in psf?",
         "SOLVED", "skyv_wing_loading", R"j({"W":"800 kg","S":"12 m2"})j", "wing_loading_psf"},
        {"W = 10 kN, S = 16 m^2, CLmax = 1.4, sea level, V_stall?",
         "SOLVED", "skyv_stall_speed", R"j({"W":"10 kN","S":"16 m^2","CLmax":1.4,"h":"0 m"})j", "V_stall"},
};

TEST(ModelAskTable, ResultAskedAfterTheValues) {
    expect_cases(std::begin(kResultAskedAfterTheValues), std::end(kResultAskedAfterTheValues));
}


// Decelerations counted in g: "how many g does it pull" asks for the result
// counted in g (a re-entry's deceleration, at its peak or at an altitude), and
// "peak g" after the values names the one whose meaning counts it in g.
const Case kDecelerationInG[] = {
        {"A 1200 kg capsule with CD 1.4 and 6 m^2 of area enters at 7.6 km/s, 12 deg below the horizontal. How many g does it pull at most?",
         "SOLVED", "skyv_ballistic_entry_peak_deceleration",
         R"j({"m":"1200 kg","CD":1.4,"A":"6 m^2","VE":"7.6 km/s","gamma_e":"12 deg"})j", "n_max"},
        {"How many gs does a 600 kg probe feel at 55 km if CD is 1.1, area 1.5 m^2, and it enters at 11 km/s, 25 deg below the horizontal?",
         "SOLVED", "skyv_ballistic_entry_velocity",
         R"j({"m":"600 kg","CD":1.1,"A":"1.5 m^2","VE":"11 km/s","gamma_e":"25 deg","h":"55 km"})j", "n"},
        {"How many g's does the crew feel at 45 km if the capsule is 4000 kg, CD 1.2, area 12 m^2, entry at 7.5 km/s and 8 deg down?",
         "SOLVED", "skyv_ballistic_entry_velocity",
         R"j({"m":"4000 kg","CD":1.2,"A":"12 m^2","VE":"7.5 km/s","gamma_e":"8 deg","h":"45 km"})j", "n"},
        {"m=900 kg, CD=1.2, A=2 m^2, VE=11 km/s, gamma_e=30 deg, peak g?",
         "SOLVED", "skyv_ballistic_entry_peak_deceleration",
         R"j({"m":"900 kg","CD":1.2,"A":"2 m^2","VE":"11 km/s","gamma_e":"30 deg"})j", "n_max"},
};

TEST(ModelAskTable, DecelerationInG) {
    expect_cases(std::begin(kDecelerationInG), std::end(kDecelerationInG));
}


// A result or a value written as a Greek letter as typed ("ν", "β"): the
// letter is searched and read by its name, so it names the result whose symbol
// that name begins ("ν" for nu_deg) or the input it gives.
const Case kGreekLettersAsTyped[] = {
        {"M = 2.2, γ = 1.4; find ν",
         "SOLVED", "skyv_prandtl_meyer", R"j({"M":2.2,"gamma":1.4})j", "nu_deg"},
        {"What is ν at Mach 3.5?",
         "SOLVED", "skyv_prandtl_meyer", R"j({"M":3.5})j", "nu_deg"},
        {"Mach 1.8 in air: compute ν in degrees.",
         "SOLVED", "skyv_prandtl_meyer", R"j({"M":1.8})j", "nu_deg"},
        {"ν = 20°, find M",
         "SOLVED", "skyv_mach_from_prandtl_meyer", R"j({"nu":"20 °"})j", "M"},
        {"M1 = 2, θ = 10°, find β",
         "SOLVED", "skyv_oblique_shock", R"j({"M1":2.0,"theta":"10 °"})j", "beta_deg"},
};

TEST(ModelAskTable, GreekLettersAsTyped) {
    expect_cases(std::begin(kGreekLettersAsTyped), std::end(kGreekLettersAsTyped));
}


// How a flow moves and how much the air warms, asked by a "how" form: "how
// fast is the induced flow" asks for the flow's velocity, never a speed the
// capability does not give; "how much does the ram effect warm the air" for
// the result named a temperature rise.
const Case kHowAFlowMovesAndWarms[] = {
        {"A 12 m rotor hovers with 50 kN of thrust at sea level. How fast is the induced flow at the rotor disk?",
         "SOLVED", "skyv_actuator_disk_hover", R"j({"T":"50 kN","D":"12 m","rho":"1.225 kg/m^3"})j", "v_i"},
        {"A propeller of 2 m diameter gives 3 kN of thrust at 60 m/s in air of density 1.1 kg/m3. How fast is the induced flow at the disk?",
         "SOLVED", "skyv_actuator_disk_forward", R"j({"T":"3 kN","V":"60 m/s","D":"2 m","rho":"1.1 kg/m3"})j", "v_i"},
        {"A 10 m rotor hovers with 30 kN thrust at sea level. How fast is the far wake flow?",
         "SOLVED", "skyv_actuator_disk_hover", R"j({"T":"30 kN","D":"10 m","rho":"1.225 kg/m^3"})j", "w"},
        {"How fast is the flow behind a normal shock at Mach 2?",
         "NEEDS_INPUT", "skyv_normal_shock", R"j({"M1":2.0})j", ""},
        {"How much does the air warm when it is brought to rest from 300 m/s at 250 K?",
         "SOLVED", "skyv_total_temperature", R"j({"V":"300 m/s","T":"250 K"})j", "dT"},
        {"By how much would the air heat up at 200 m/s TAS and OAT 10 °C?",
         "SOLVED", "skyv_total_temperature", R"j({"V":"200 m/s","T":"10 °C"})j", "dT"},
        {"At Mach 0.85 with an outside air temperature of -50 °C, how much does ram compression warm the air on the probe?",
         "NEEDS_INPUT", "skyv_total_temperature", R"j({"T":"-50 °C"})j", "dT"},
};

TEST(ModelAskTable, HowAFlowMovesAndWarms) {
    expect_cases(std::begin(kHowAFlowMovesAndWarms), std::end(kHowAFlowMovesAndWarms));
}


// A result among alike named ones told by the event that the verb after the
// asked phrase names: "at what height does the motor burn out" is the burnout
// height, not the apogee height; a verb that names none of them tells nothing.
const Case kResultToldByTheVerbAfterIt[] = {
        {"Isp 220 s, burn time 6 s, lift-off mass 5 kg, burnout mass 3.5 kg, fired straight up: at what height does the engine burn out?",
         "SOLVED", "skyv_vertical_rocket_trajectory", R"j({"Isp":"220 s","m0":"5 kg","mf":"3.5 kg","tb":"6 s"})j", "h_b"},
        {"A rocket fired straight up has an Isp of 200 s and burns for 5 s while its mass drops from 4 kg to 3 kg. At what height does the motor burn out?",
         "SOLVED", "skyv_vertical_rocket_trajectory", R"j({"Isp":"200 s","m0":"4 kg","mf":"3 kg","tb":"5 s"})j", "h_b"},
        {"A vertical rocket with Isp 200 s burns 5 s from 4 kg down to 3 kg. What height does it reach?",
         "NEEDS_INPUT", "skyv_vertical_rocket_trajectory", R"j({"Isp":"200 s","m0":"4 kg","mf":"3 kg","tb":"5 s"})j", ""},
};

TEST(ModelAskTable, ResultToldByTheVerbAfterIt) {
    expect_cases(std::begin(kResultToldByTheVerbAfterIt), std::end(kResultToldByTheVerbAfterIt));
}


// Words before the values that name no result of the capability ("circular
// earth orbit") ask for nothing: the phrase after the values names the result.
const Case kResultNamedAfterAThing[] = {
        {"circular earth orbit at 600 km, period in minutes?",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"600 km"})j", "T_min"},
        {"low earth orbit 400 km circular, orbital speed?",
         "SOLVED", "skyv_circular_orbit", R"j({"h":"400 km"})j", "v"},
        {"circular earth orbit with a 6 h period, altitude in km?",
         "SOLVED", "skyv_altitude_for_period", R"j({"T":"6 h"})j", "h_km"},
};

TEST(ModelAskTable, ResultNamedAfterAThing) {
    expect_cases(std::begin(kResultNamedAfterAThing), std::end(kResultNamedAfterAThing));
}


// A burn written "dv" in a result whose meaning says what it is for ("burn
// from the circular orbit to escape") is the delta-v a question asks.
const Case kBurnAskedAsADeltaV[] = {
        {"How much delta-v is needed to escape from a circular orbit 2000 km up?",
         "SOLVED", "skyv_escape_speed", R"j({"h":"2000 km"})j", "dv"},
        {"A satellite sits in a circular orbit at 20,000 km altitude. How much delta-v does it need to escape the Earth?",
         "SOLVED", "skyv_escape_speed", R"j({"h":"20000 km"})j", "dv"},
};

TEST(ModelAskTable, BurnAskedAsADeltaV) {
    expect_cases(std::begin(kBurnAskedAsADeltaV), std::end(kBurnAskedAsADeltaV));
}


// "which" after a preposition that opens the clause asks ("...: at which
// airspeed is ..."); after a noun it begins a relative clause ("the largest
// deflection for which the shock stays attached").
const Case kWhichAfterAnOpeningPreposition[] = {
        {"Prop aircraft: W = 11 kN, S = 15 m^2, h = 1000 m, P = 100 kW, eta = 0.8, CD0 = 0.028, AR = 7.5, e = 0.78. At which airspeed is the best rate of climb flown?",
         "SOLVED", "skyv_max_rate_of_climb_prop",
         R"j({"W":"11 kN","S":"15 m^2","h":"1000 m","P":"100 kW","eta":0.8,"CD0":0.028,"AR":7.5,"e":0.78})j", "V"},
        {"What is the largest deflection for which the shock stays attached at M1 = 2.5?",
         "SOLVED", "skyv_max_deflection_angle", R"j({"M1":2.5})j", "theta_max_deg"},
};

TEST(ModelAskTable, WhichAfterAnOpeningPreposition) {
    expect_cases(std::begin(kWhichAfterAnOpeningPreposition), std::end(kWhichAfterAnOpeningPreposition));
}


// "How fast, as a Mach number, is ...": the quantity named after "as" is asked,
// not a speed.
const Case kHowFastAsAQuantity[] = {
        {"At 11 km an airliner flies at 250 m/s true. How fast, as a Mach number, is that?",
         "SOLVED", "skyv_flight_condition", R"j({"V":"250 m/s","h":"11 km"})j", "M"},
        {"The total pressure of an air stream is 2.2 times its static pressure. How fast, as a Mach number, is it moving?",
         "SOLVED", "skyv_mach_from_pressure_ratio", R"j({"pr":2.2})j", "M"},
};

TEST(ModelAskTable, HowFastAsAQuantity) {
    expect_cases(std::begin(kHowFastAsAQuantity), std::end(kHowFastAsAQuantity));
}


// "Size a throat for ..." asks what "how big a throat" does: the result named
// by the thing and its area, diameter or span; a thing no such result has asks
// for nothing.
const Case kSizeAThing[] = {
        {"Size the throat of an engine for 250 kN of thrust with pc 7 MPa, Tc 3400 K, Mw 22 g/mol, gamma 1.22, expansion ratio 20 and ambient pressure 0.",
         "SOLVED", "skyv_throat_area_for_thrust",
         R"j({"F":"250 kN","pc":"7 MPa","Tc":"3400 K","Mw":"22 g/mol","gamma":1.22,"eps":20.0,"pa":"0 Pa"})j", "At"},
        {"Size a rotor for 20 kN of hover thrust at sea level.",
         "NEEDS_INPUT", "skyv_actuator_disk_hover", R"j({"T":"20 kN","rho":"1.225 kg/m^3"})j", ""},
};

TEST(ModelAskTable, SizeAThing) {
    expect_cases(std::begin(kSizeAThing), std::end(kSizeAThing));
}


// "How big is it?" after a sentence that names a result of a size by its whole
// name asks for that result; with no such result named it asks for nothing.
const Case kHowBigIsTheNamedResult[] = {
        {"I am curious about the turn radius of my plane at 150 km/h in a 45 degree bank. How large is it?",
         "SOLVED", "skyv_level_turn_bank", R"j({"V":"150 km/h","phi":"45 degree"})j", "R"},
        {"My glider has an L/D of 30 and I am 1500 m above the ground. I want to know the glide range. How big is it?",
         "SOLVED", "skyv_glide_range", R"j({"dh":"1500 m","LD":30.0})j", "range"},
        {"Level turn at 120 kt and 60 degrees of bank. How big is it?",
         "NEEDS_INPUT", "skyv_level_turn_bank", R"j({"V":"120 kt","phi":"60 degrees"})j", ""},
};

TEST(ModelAskTable, HowBigIsTheNamedResult) {
    expect_cases(std::begin(kHowBigIsTheNamedResult), std::end(kHowBigIsTheNamedResult));
}

// The asked phrase read whole, with what follows its noun: what is "lost" is a
// loss; a phrase that names another result more, or a thing another
// capability's result is of, is never answered with this one's.
const Case kAskedPhraseWhole[] = {
        {"how much speed is lost to gravity: Isp 250 s, m0 800 kg, mf 300 kg, vertical burn of 40 s",
         "SOLVED", "skyv_delta_v_gravity_loss", R"j({"Isp":"250 s","m0":"800 kg","mf":"300 kg","tb":"40 s"})j", "loss"},
        {"lift-off mass per kg of payload for 2 identical stages, Isp 300 s, eps 0.1, dv 6 km/s",
         "SOLVED", "skyv_identical_stages_payload", R"j({"n":2,"dv":"6 km/s","Isp":"300 s","eps":0.1})j",
         "gross_per_payload"},
        {"rate of change of the argument of perigee for hp = 500 km, ha = 20000 km, i = 50 deg",
         "SOLVED", "skyv_j2_apsidal_rotation", R"j({"hp":"500 km","ha":"20000 km","i":"50 deg"})j",
         "argp_rate_deg_day"},
};

TEST(ModelAskTable, TheAskedPhraseReadWithWhatFollowsItsNoun) {
    expect_cases(std::begin(kAskedPhraseWhole), std::end(kAskedPhraseWhole));
    // each question with the result it must never be answered with (it may be refused)
    const std::pair<const char*, const char*> kNever[] = {
        // the speed at burnout, though its complement names the gravity loss
        {"vertical velocity at burnout with gravity losses, Isp 250 s, from 800 kg to 300 kg in 40 s", "loss"},
        // ... nor when a comma sets the gravity loss off as what the speed includes
        {"Vertical launch: Isp 260 s, lift-off mass 12 t, burnout mass 5 t, burn time 70 s. What speed at burnout, "
         "including the gravity loss?",
         "loss"},
        // a payload per lift-off mass is not asked: the lift-off mass per payload is
        {"how many kilograms at lift-off per kilogram of payload: three identical stages, Isp 320 s, structural "
         "coefficient 0.1, delta-v 8 km/s?",
         "payload_fraction"},
        // the perigee's drift is no node's
        {"secular drift of the argument of perigee: hp 400 km, ha 3000 km, i 40 deg", "raan_rate_deg_day"},
        // a part of the ideal delta-v is no ideal delta-v, nor the speed at burnout
        {"Isp 280 s, 30 t down to 12 t in 110 s straight up: how much of the ideal delta-v goes to gravity?",
         "dv_ideal"},
        {"a rocket of 30 kg lift-off mass burns down to 18 kg in 6 s going straight up, Isp 210 s. how much of its "
         "delta v does gravity take during the burn",
         "v_b"},
        // the fastest level flight is no speed of the best climb
        {"Maximum level flight speed of a jet at 3 km with 25 kN thrust, W 90 kN, S 28 m², CD0 0.021, AR 8, e 0.8?",
         "V"},
    };
    for (const auto& [q, never] : kNever) {
        SCOPED_TRACE(q);
        qn::Json r = ask(q);
        if (r["outcome"].text() == "SOLVED") { EXPECT_NE(r["target"].text(), never) << qn::json_write(r); }
    }
}

TEST(ModelAskTable, AGasThatIsNoPerfectGasIsNeverAnswered) {
    for (const char* q : {"Normal shock at Mach 10 in dissociating air: density ratio?",
                          "oblique shock M1 = 6, wedge 15 deg, real gas effects included: shock angle?",
                          "Isentropic flow at Mach 3 with variable gamma: T0/T?"})
        expect_never_solved(q);
    qn::Json r = ask("Normal shock at M1 = 3 in air, gamma 1.4: density ratio?");
    EXPECT_EQ(r["outcome"].text(), "SOLVED") << qn::json_write(r);
}

// A short question that closes the text after its values asks what it names,
// whatever the words before them say ("Solve Lambert ... . velocity at
// arrival?"); one word that the primary result and another both name is the
// primary's ("apogee?"); and a request said of the thing that needs it
// ("which mass flow need the engine") asks for what comes before it.
const Case kClosingQuestions[] = {
        {"Solve Lambert from [7000, 0, 0] km to [0, 9000, 0] km in 7200 s, prograde. arrival velocity?",
         "SOLVED", "skyv_lambert_problem",
         R"j({"r1":[7000,0,0],"r2":[0,9000,0],"tof":"7200 s","direction":"prograde"})j", "v2"},
        {"Sounding rocket: Isp 240 s, 60 kg at lift-off, 25 kg at burnout, 12 s burn. apogee?",
         "SOLVED", "skyv_vertical_rocket_trajectory", R"j({"Isp":"240 s","m0":"60 kg","mf":"25 kg","tb":"12 s"})j",
         "h_max"},
        {"Sounding rocket: Isp 240 s, 60 kg at lift-off, 25 kg at burnout, 12 s burn. time to apogee?",
         "SOLVED", "skyv_vertical_rocket_trajectory", R"j({"Isp":"240 s","m0":"60 kg","mf":"25 kg","tb":"12 s"})j",
         "t_apex"},
        // the greatest height is the apogee
        {"Sounding rocket: Isp 240 s, 60 kg at lift-off, 25 kg at burnout, 12 s burn. Maximum height?", "SOLVED",
         "skyv_vertical_rocket_trajectory", R"j({"Isp":"240 s","m0":"60 kg","mf":"25 kg","tb":"12 s"})j", "h_max"},
        {"Sounding rocket: Isp 240 s, 60 kg at lift-off, 25 kg at burnout, 12 s burn. peak altitude?", "SOLVED",
         "skyv_vertical_rocket_trajectory", R"j({"Isp":"240 s","m0":"60 kg","mf":"25 kg","tb":"12 s"})j", "h_max"},
        // the stage of a "two-stage" rocket, or the unit after a list, tells no result of each stage
        {"Delta-v of a two-stage rocket: Isp [280, 330] s, ignition masses [100000, 25000] kg, burnout masses "
         "[40000, 7000] kg",
         "SOLVED", "skyv_multistage_delta_v", R"j({"Isp":[280,330],"m0":[100000,25000],"mf":[40000,7000]})j", "dv"},
        {"Isp=[250, 320] s; m0=[200000, 50000] kg; mf=[80000, 18000] kg; dv of each stage?", "SOLVED",
         "skyv_multistage_delta_v", R"j({"Isp":[250,320],"m0":[200000,50000],"mf":[80000,18000]})j", "dv_stages"},
        // the reading's own symbol, closed by where it is asked: the place names no result
        {"h = 400 km, g at that height?", "SOLVED", "skyv_geopotential_altitude", R"j({"h":"400 km"})j", "g"},
        {"pc 50 bar; pa 1 bar; gamma 1.3; Me at optimum expansion ?", "SOLVED", "skyv_optimum_area_ratio",
         R"j({"gamma":1.3,"pc":"50 bar","pa":"1 bar"})j", "Me"},
        // ... its first letters only, with words that name another result: no reading
        {"Sounding rocket: Isp 240 s, 60 kg at lift-off, 25 kg at burnout, 12 s burn. v at apogee time?",
         "NEEDS_INPUT", "skyv_vertical_rocket_trajectory", R"j({"Isp":"240 s","m0":"60 kg","mf":"25 kg","tb":"12 s"})j",
         "v_b"},
        {"which propellant mass flow need the engine for thrust 50 kN, chamber pressure 6 MPa, chamber temperature "
         "3200 K, molar mass 21 g/mol, gamma 1.22, expansion ratio 12, ambient pressure 0 Pa?",
         "SOLVED", "skyv_throat_area_for_thrust",
         R"j({"F":"50 kN","pc":"6 MPa","Tc":"3200 K","Mw":"21 g/mol","gamma":1.22,"eps":12.0,"pa":"0 Pa"})j", "mdot"},
};

// Words that close the text after its last value, with no mark, that name a
// result ask for it, unless they are an input's ("at 4 degrees angle of attack");
// a unit written right after the asked result's name is the one asked in; a
// small number in words before a unit is a value; a part of a result is not it.
const Case kClosingWithoutMarks[] = {
        {"momentum theory propeller T=600 N V=25 m/s D=1.4 m rho=1.2 kg/m^3 far wake velocity increment",
         "SOLVED", "skyv_actuator_disk_forward", R"j({"T":"600 N","V":"25 m/s","D":"1.4 m","rho":"1.2 kg/m^3"})j",
         "w"},
        {"rayleigh M=0.5 T/T*", "SOLVED", "skyv_rayleigh_flow", R"j({"M":0.5})j", "T_Tstar"},
        {"n=2.5, V=140 kt, level turn, turn rate deg/s?", "SOLVED", "skyv_level_turn_load_factor",
         R"j({"V":"140 kt","n":2.5})j", "omega_deg"},
        {"OAT zero deg C, CAS 120 kt, pressure altitude 6000 ft: TAS?", "SOLVED",
         "skyv_true_airspeed_from_calibrated", R"j({"CAS":"120 kt","hp":"6000 ft","T":"0 °C"})j", "TAS"},
        {"J2 argument-of-perigee drift for a 400 x 5000 km orbit at 30 degrees inclination, in rad/s", "SOLVED",
         "skyv_j2_apsidal_rotation", R"j({"hp":"400 km","ha":"5000 km","i":"30 degrees"})j", "argp_rate"},        // a value right after the name of a result is that result's, not the input's after it
        {"normal shock upstream mach 1.5 static pressure ratio", "SOLVED", "skyv_normal_shock", R"j({"M1":1.5})j",
         "p2_p1"},
};

TEST(ModelAskTable, WordsAfterTheLastValueAndUnitsAfterTheResult) {
    expect_cases(std::begin(kClosingWithoutMarks), std::end(kClosingWithoutMarks));
    // what follows the values' colon names the result asked, with no question mark
    qn::Json r = ask("NACA 2412 at 3 deg: moment coefficient about the leading edge from thin airfoil theory");
    EXPECT_EQ(r["outcome"].text(), "SOLVED") << qn::json_write(r);
    EXPECT_EQ(r["target"].text(), "Cm_le");
    // a wing of another planform is no elliptic wing
    expect_never_solved("Lifting-line theory for a tapered wing of aspect ratio 7 at 4 degrees: lift coefficient?");
}

TEST(ModelAskTable, AShortClosingQuestionAsksWhatItNames) {
    expect_cases(std::begin(kClosingQuestions), std::end(kClosingQuestions));
}

// What a value is converted to is asked; the atmosphere's static pressure is its
// pressure; a name a capability is known by asks for its primary result.
const Case kConvertedAndKnownNames[] = {
        {"Convert a geometric altitude of 25 km to geopotential height.", "SOLVED", "skyv_geopotential_altitude",
         R"j({"h":"25 km"})j", "H"},
        {"convert true airspeed 180 m/s to CAS at pressure altitude 7000 m with OAT -30 degC", "SOLVED",
         "skyv_calibrated_airspeed", R"j({"V":"180 m/s","hp":"7000 m","T":"-30 degC"})j", "CAS"},
        {"Thin airfoil theory: lift coefficient of a NACA 4412 at 3 degrees angle of attack?", "SOLVED",
         "skyv_naca4_thin_airfoil", R"j({"m":0.04,"p":0.4,"alpha":"3 degrees"})j", "CL"},
        {"convert 240 kt CAS at FL250 to TAS", "SOLVED", "skyv_true_airspeed_from_calibrated",
         R"j({"CAS":"240 kt","hp":"25000 ft"})j", "TAS"},
        // ("expressed as" ends the asked phrase; the form asked "as" picks the result)
        {"W = 500 kN, S = 240 m^2, CL_max = 2.2 with flaps, h = 1000 m: stall speed expressed as EAS?", "SOLVED",
         "skyv_stall_speed", R"j({"W":"500 kN","S":"240 m^2","CLmax":2.2,"h":"1000 m"})j", "EAS_stall"},
        {"In the standard atmosphere, what is the static pressure at 7 km?", "SOLVED", "skyv_isa_properties",
         R"j({"h":"7 km"})j", "p"},
        {"argument of perigee drift for hp = 500 km, ha = 8000 km, i = 40 deg", "SOLVED", "skyv_j2_apsidal_rotation",
         R"j({"hp":"500 km","ha":"8000 km","i":"40 deg"})j", "argp_rate_deg_day"},
};

TEST(ModelAskTable, ConvertedValuesAndNamesACapabilityIsKnownBy) {
    expect_cases(std::begin(kConvertedAndKnownNames), std::end(kConvertedAndKnownNames));
}

// A value's words describe a result only when the value could be one: a height
// before "circular parking orbit" is no circular speed. "At low speed" is a
// regime of flight, not a speed, and takes no place among a value's words.
const Case kValueWordsAndRegimes[] = {
        {"Sitting in a 400 km circular parking orbit, how much delta-v does escape take?", "SOLVED",
         "skyv_escape_speed", R"j({"h":"400 km"})j", "dv"},
        {"what delta-v takes a probe from a 700 km circular orbit up to escape", "SOLVED", "skyv_escape_speed",
         R"j({"h":"700 km"})j", "dv"},
        {"in low-speed flow the airfoil's minimum pressure coefficient is -0.55; what critical Mach number does "
         "Prandtl-Glauert give",
         "SOLVED", "skyv_critical_mach", R"j({"Cp0":-0.55,"rule":"prandtl-glauert"})j", "M_cr"},
        {"The lowest pressure coefficient on the section at low speed is -0.7. Critical Mach number by "
         "Karman-Tsien?",
         "SOLVED", "skyv_critical_mach", R"j({"Cp0":-0.7,"rule":"karman-tsien"})j", "M_cr"},
        {"a high speed of 250 kt at sea level; what Mach is that?", "SOLVED", "skyv_flight_condition",
         R"j({"V":"250 kt","h":"0 m"})j", "M"},
};

TEST(ModelAskTable, ValueWordsOnlyOfAResultItCouldBe) {
    expect_cases(std::begin(kValueWordsAndRegimes), std::end(kValueWordsAndRegimes));
    // a value of the result's own quantity is still read as that result: an inverse question
    expect_never_solved("escape speed is 11 km/s at what altitude?");
    expect_never_solved("a satellite needs 7.6 km/s circular speed; what orbit altitude is that?");
}

// A start weight in pounds makes "how much fuel" the fuel weight (a unit asked
// still picks the form); a unit asked in "= ?" or in parentheses picks the result
// in it; a whole number and a half in words; a closed "liftoff"; "total" as a sum;
// the speeds pilots name in capitals.
const Case kUnitsWordsAndPilotNames[] = {
        {"How much fuel will a jet use flying 1,800 nmi at 440 kt with TSFC 0.62 per hour and L/D 15, starting "
         "cruise at 120,000 lb?",
         "SOLVED", "skyv_jet_fuel_for_range",
         R"j({"R":"1800 nmi","V":"440 kt","c":"0.62 1/hour","LD":15.0,"W0":"120000 lb"})j", "Wf"},
        {"How much fuel in kg will a jet use flying 1,800 nmi at 440 kt with TSFC 0.62 per hour and L/D 15, "
         "starting cruise at 120,000 lb?",
         "SOLVED", "skyv_jet_fuel_for_range",
         R"j({"R":"1800 nmi","V":"440 kt","c":"0.62 1/hour","LD":15.0,"W0":"120000 lb"})j", "mf"},
        {"m = 90 kg, CD = 1.1, A = 0.6 m^2: beta in psf = ?", "SOLVED", "skyv_ballistic_coefficient",
         R"j({"m":"90 kg","CD":1.1,"A":"0.6 m^2"})j", "beta_psf"},
        {"W = 14 kN, S = 16 m^2, CLmax 1.6, h = 1000 m; stall speed (kt) = ?", "SOLVED", "skyv_stall_speed",
         R"j({"W":"14 kN","S":"16 m^2","CLmax":1.6,"h":"1000 m"})j", "V_stall_kt"},
        // (a ratio of capitalised symbols in parentheses is no unit)
        {"Where does the normal shock stand (As/At)? CD nozzle, Ae/At = 2.5, reservoir 800 kPa, back pressure "
         "500 kPa",
         "SOLVED", "skyv_nozzle_normal_shock", R"j({"pc":"800 kPa","pb":"500 kPa","eps":2.5})j", "As_At"},
        {"level turn at one and a half g and 140 kt: turn radius?", "SOLVED", "skyv_level_turn_load_factor",
         R"j({"V":"140 kt","n":1.5})j", "R"},
        {"three identical stages, Isp 310 s, eps 0.09, need 9 km/s in total: liftoff mass per kg of payload?",
         "SOLVED", "skyv_identical_stages_payload", R"j({"n":3,"dv":"9 km/s","Isp":"310 s","eps":0.09})j",
         "gross_per_payload"},
        {"W=2500 lb, S=170 ft^2, CLmax=1.5, sea level: Vs in kt?", "SOLVED", "skyv_stall_speed",
         R"j({"W":"2500 lb","S":"170 ft^2","CLmax":1.5,"h":"0 m"})j", "V_stall_kt"},
        {"Vy for W=5500 lb, S=180 ft^2, h=4000 ft, P=400 hp, eta 0.82, CD0 0.027, AR 7.8, e 0.78", "SOLVED",
         "skyv_max_rate_of_climb_prop",
         R"j({"W":"5500 lb","S":"180 ft^2","h":"4000 ft","P":"400 hp","eta":0.82,"CD0":0.027,"AR":7.8,"e":0.78})j",
         "V"},
        // (a name in capitals inside another phrase is not what is asked)
        {"OAT -50°C, TAS 480 kt. How much ram rise will the TAT probe show?", "SOLVED", "skyv_total_temperature",
         R"j({"V":"480 kt","T":"-50 °C"})j", "dT"},
};

TEST(ModelAskTable, UnitsWordsAndPilotNames) {
    expect_cases(std::begin(kUnitsWordsAndPilotNames), std::end(kUnitsWordsAndPilotNames));
    // a gas in shifting equilibrium is no perfect gas; a total distance is more than a ground roll
    expect_never_solved("A/A* = 3, supersonic, exhaust in shifting equilibrium: exit Mach number?");
    expect_never_solved(
            "total landing distance over a 50 ft obstacle: W 60 kN, S 30 m^2, sea level, touchdown 60 m/s, mu 0.4, "
            "CL 0.2, CD 0.08");
}

// A complete reading whose result the asked words name is not given up for a
// wider capability by a word the question denies or only uses as a verb; "how big
// is the X" asks for X; the verb "to be" after the asked phrase tells the event;
// "constant gravity" is the default; a fraction in words; a heading before the
// asked phrase with its values; a value's own name after its sign-written unit.
const Case kWordsAroundTheAsked[] = {
        {"how much delta v from a stage burning 80 t down to 20 t with Isp 330 s", "SOLVED", "skyv_rocket_delta_v",
         R"j({"Isp":"330 s","m0":"80 t","mf":"20 t"})j", "dv"},
        {"at 90 kt true in a level 45° bank turn, how big is the turn radius?", "SOLVED", "skyv_level_turn_bank",
         R"j({"V":"90 kt","phi":"45 °"})j", "R"},
        {"Rocket motor: Isp 220 s, 30 kg down to 18 kg in 4 s, launched straight up, constant gravity. What height "
         "is it at when the motor burns out?",
         "SOLVED", "skyv_vertical_rocket_trajectory", R"j({"Isp":"220 s","m0":"30 kg","mf":"18 kg","tb":"4 s"})j",
         "h_b"},
        {"structural coefficient of two tenths? three identical stages, Isp 320 s, dv 8 km/s: payload fraction",
         "SOLVED", "skyv_identical_stages_payload", R"j({"n":3,"dv":"8 km/s","Isp":"320 s","eps":0.2})j",
         "payload_fraction"},
        {"Thin-airfoil theory: section lift coefficient of a NACA 4412 at 3° angle of attack?", "SOLVED",
         "skyv_naca4_thin_airfoil", R"j({"m":0.04,"p":0.4,"alpha":"3 °"})j", "CL"},
};

TEST(ModelAskTable, WordsAroundTheAskedPhrase) {
    expect_cases(std::begin(kWordsAroundTheAsked), std::end(kWordsAroundTheAsked));
}

// A ratio in words ("nine to one"); a persona's "flight" names no capability over
// a complete reading; a capability lacking two inputs the question says nothing
// of gives way to a complete one of the same result.
const Case kRatiosPersonasAndLackingReadings[] = {
        {"glides at 9 to one from 1500 m: range?", "SOLVED", "skyv_glide_range", R"j({"dh":"1500 m","LD":9.0})j",
         "range"},
        {"Engine out at 4,000 ft above the ground; she glides at eleven to one. How far can I glide?", "SOLVED",
         "skyv_glide_range", R"j({"dh":"4000 ft","LD":11.0})j", "range"},
        {"Flight instructor here: at 8,000 ft on a standard day what is the speed of sound?", "SOLVED",
         "skyv_isa_properties", R"j({"h":"8000 ft"})j", "a"},
        {"Isp if the nozzle is matched to a 0.7 bar exit pressure: chamber 50 bar, 3,100 K, products 22 g/mol, "
         "gamma 1.22?",
         "SOLVED", "skyv_ideal_exhaust_velocity",
         R"j({"Tc":"3100 K","Mw":"22 g/mol","gamma":1.22,"pc":"50 bar","pe":"0.7 bar"})j", "Isp"},
};

TEST(ModelAskTable, RatiosPersonasAndLackingReadings) {
    expect_cases(std::begin(kRatiosPersonasAndLackingReadings), std::end(kRatiosPersonasAndLackingReadings));
}

// The side of a wave the asking clause names; what gravity "eats" is its loss; a
// one-word closing question of the primary result's name; a method the question
// opens with is how to answer; a speed "for the maximum climb angle" is a speed.
const Case kSidesLossesAndMethods[] = {
        {"Mach 2.4 flow turned 10 degrees by a wedge: what's the Mach number after the oblique shock?", "SOLVED",
         "skyv_oblique_shock", R"j({"M1":2.4,"theta":"10 degrees"})j", "M2"},
        {"straight-up burn, Isp 280 s, 40 t down to 15 t in 100 s: how much speed does gravity eat?", "SOLVED",
         "skyv_delta_v_gravity_loss", R"j({"Isp":"280 s","m0":"40 t","mf":"15 t","tb":"100 s"})j", "loss"},
        {"Isp 240 s, 900 kg at lift-off, 350 kg at burnout, 50 s burn. Apogee, no drag?", "SOLVED",
         "skyv_vertical_rocket_trajectory", R"j({"Isp":"240 s","m0":"900 kg","mf":"350 kg","tb":"50 s"})j", "h_max"},
        {"By simple momentum theory, ideal efficiency of a 2 m prop giving 1500 N at 55 m/s, rho 1.2 kg/m^3?",
         "SOLVED", "skyv_actuator_disk_forward", R"j({"T":"1500 N","V":"55 m/s","D":"2 m","rho":"1.2 kg/m^3"})j",
         "eta_ideal"},
};

TEST(ModelAskTable, SidesLossesAndMethods) {
    expect_cases(std::begin(kSidesLossesAndMethods), std::end(kSidesLossesAndMethods));
    // a method or a flight the capability does not model
    expect_never_solved("Using the vortex lattice method, lift coefficient of a NACA 2412 at 4 degrees?");
    expect_never_solved("Ideal power of a 10 m rotor in edgewise flight at 30 m/s, thrust 20 kN, rho 1.225 kg/m^3?");
    // the speed for the steepest climb is never the speed for the best rate of climb
    qn::Json r = ask("A jet weighs 9,000 lb with 220 ft^2 of wing, CD0 = 0.021, aspect ratio 7 and Oswald factor 0.8. "
                     "At 8,000 ft the available thrust is 2,400 lbf. Find the flight speed for the maximum climb angle.");
    EXPECT_NE(r["capability"].is_null() ? std::string() : r["capability"].text(), "skyv_max_rate_of_climb_jet")
            << qn::json_write(r);
}

// A count in a unit "at" the event it is counted at; the time "aloft" is the endurance.
const Case kCountedAtAndAloft[] = {
        {"three identical stages, Isp 300 s, eps 0.1, 9 km/s: how many tonnes at lift-off per tonne of payload?",
         "SOLVED", "skyv_identical_stages_payload", R"j({"n":3,"dv":"9 km/s","Isp":"300 s","eps":0.1})j",
         "gross_per_payload"},
        {"Jet endurance: TSFC 0.55 per hour, L/D 16, weight from 180 kN down to 150 kN. Hours aloft?", "SOLVED",
         "skyv_breguet_endurance_jet", R"j({"c":"0.55 1/hour","LD":16.0,"W0":"180 kN","W1":"150 kN"})j", "E_h"},
        // ("how many degrees per day": a rate in that unit)
        {"Circular orbit at 600 km, 97.8 deg inclination: how many degrees per day does the node drift?", "SOLVED",
         "skyv_j2_nodal_regression", R"j({"hp":"600 km","i":"97.8 deg"})j", "raan_rate_deg_day"},
        // (words joined by a hyphen are searched one by one; "most steeply" is the steepest)
        {"What is the standard-atmosphere pressure at 8,000 metres?", "SOLVED", "skyv_isa_properties",
         R"j({"h":"8000 metres"})j", "p"},
        {"At which speed does a 90 kN jet with a 35 m2 wing climb most steeply at 3000 m? thrust 22 kN, CD0 0.024, "
         "AR 8, e 0.8",
         "SOLVED", "skyv_max_climb_angle_jet",
         R"j({"W":"90 kN","S":"35 m2","h":"3000 m","T":"22 kN","CD0":0.024,"AR":8.0,"e":0.8})j", "V"},
};

TEST(ModelAskTable, CountedAtAndAloft) {
    expect_cases(std::begin(kCountedAtAndAloft), std::end(kCountedAtAndAloft));
}

// What the asker says they know is stated, not asked; "equal" before a number is
// "="; what the asked quantity would "be" under a condition picks among its forms;
// a symbol after the asked quantity's name and a joining word is what it is for.
const Case kStatedEqualAndFor[] = {
        {"We know the TAS is 230 kt at FL200 with OAT -20 deg C. What does that make the calibrated airspeed in knots?",
         "SOLVED", "skyv_calibrated_airspeed", R"j({"V":"230 kt","hp":"20000 ft","T":"-20 °C"})j", "CAS_kt"},
        {"Prandtl-Meyer angle of M equal two, gamma equals 1.4?", "SOLVED", "skyv_prandtl_meyer",
         R"j({"M":2.0,"gamma":1.4})j", "nu_deg"},
        {"area ratio 6, gamma 1.25, chamber 5 MPa, ambient 101 kPa: what would the thrust coefficient be in vacuum?",
         "SOLVED", "skyv_thrust_coefficient", R"j({"gamma":1.25,"eps":6.0,"pc":"5 MPa","pa":"101 kPa"})j", "CF_vac"},
        // (a result's word said by its stem: "orbital" by "orbit")
        {"circular orbit speed at 650 km altitude", "SOLVED", "skyv_circular_orbit", R"j({"h":"650 km"})j", "v"},
        {"how many revolutions per day does a satellite in a 700 km circular orbit make?", "SOLVED",
         "skyv_circular_orbit", R"j({"h":"700 km"})j", "revs_per_day"},
        {"W=150 kN S=60 m^2 h=2000 m T=45 kN CD0=0.021 AR=8 e=0.8 -> best climb speed for max RC?", "SOLVED",
         "skyv_max_rate_of_climb_jet",
         R"j({"W":"150 kN","S":"60 m^2","h":"2000 m","T":"45 kN","CD0":0.021,"AR":8.0,"e":0.8})j", "V"},
};

// "what I need is the X" asks for X; a symbol in a sentence before the request
// is what the asker knows; a speed "for minimum power" is never the minimum-drag speed.
const Case kWhatINeed[] = {
        {"I know the min-drag speed is the max L/D speed; what I need is the minimum power required for level "
         "flight: W=2500 lbf, S=170 ft^2, h=6000 ft, CD0=0.027, AR=7.4, e=0.8",
         "SOLVED", "skyv_min_drag_power_speeds",
         R"j({"W":"2500 lbf","S":"170 ft^2","h":"6000 ft","CD0":0.027,"AR":7.4,"e":0.8})j", "P_min"},
        {"what we want is the stall speed: W 10 kN, S 15 m^2, CLmax 1.5, sea level", "SOLVED", "skyv_stall_speed",
         R"j({"W":"10 kN","S":"15 m^2","CLmax":1.5,"h":"0 m"})j", "V_stall"},
        // (words after the last value close no question where a request opened it)
        {"how many revolutions per day does a satellite at 620 km circular do", "SOLVED", "skyv_circular_orbit",
         R"j({"h":"620 km"})j", "revs_per_day"},
};

TEST(ModelAskTable, WhatINeedIsTheResult) {
    expect_cases(std::begin(kWhatINeed), std::end(kWhatINeed));
    qn::Json r = ask("W=2.5 kN, S=12 m^2, h=1000 m, CD0=0.025, AR=8, e=0.8; what is the speed for minimum power");
    EXPECT_FALSE(r["outcome"].text() == "SOLVED" && r["target"].text() == "V_md") << qn::json_write(r);
    // an orbit's decay is no orbital period
    expect_never_solved("How long does a satellite in a 250 km circular orbit take to decay?");
}

TEST(ModelAskTable, StatedEqualAndFor) {
    expect_cases(std::begin(kStatedEqualAndFor), std::end(kStatedEqualAndFor));
    // a mass asked is never a ratio of masses, whatever other words they share
    qn::Json r = ask("three-stage rocket, Isp 290, 320 and 420 s, eps 0.09 for all, 9 km/s with a 2 t payload: optimal "
                     "mass of each stage?");
    EXPECT_NE(r["target"].is_null() ? std::string() : r["target"].text(), "R") << qn::json_write(r);
}

// A result named in words before a symbol that only says where ("climb angle at
// max RC", "pressure coefficient at M_cr") is the one asked; words after a
// symbol that belong to another result of its quantity ("dv of each stage") ask
// for that one.
const Case kWordsOverSymbol[] = {
        {"prop aircraft W=12 kN, S=14 m2, h=1500 m, P=110 kW, eta=0.8, CD0=0.028, AR=7.5, e=0.78 -> climb angle at "
         "max RC?",
         "SOLVED", "skyv_max_rate_of_climb_prop",
         R"j({"W":"12 kN","S":"14 m2","h":"1500 m","P":"110 kW","eta":0.8,"CD0":0.028,"AR":7.5,"e":0.78})j",
         "gamma_deg"},
        {"prop aircraft W=12 kN, S=14 m2, h=1500 m, P=110 kW, eta=0.8, CD0=0.028, AR=7.5, e=0.78: speed at RC_max?",
         "SOLVED", "skyv_max_rate_of_climb_prop",
         R"j({"W":"12 kN","S":"14 m2","h":"1500 m","P":"110 kW","eta":0.8,"CD0":0.028,"AR":7.5,"e":0.78})j", "V"},
        {"Cp0 = -0.6, Karman-Tsien rule. Critical pressure coefficient at M_cr = ?", "SOLVED", "skyv_critical_mach",
         R"j({"Cp0":-0.6,"rule":"karman-tsien"})j", "Cp_cr"},
        {"dv per stage? Isp 270, 330 s; m0 = 300000, 60000 kg; mf = 110000, 20000 kg", "SOLVED",
         "skyv_multistage_delta_v", R"j({"Isp":[270.0,330.0],"m0":[300000.0,60000.0],"mf":[110000.0,20000.0]})j",
         "dv_stages"},
        // (a condition after the symbol is no result of its own)
        {"Density ratio rho0/rho for a Mach 1.4 isentropic flow", "SOLVED", "skyv_isentropic_flow",
         R"j({"M":1.4})j", "rho0_rho"},
        {"Cp0 = -0.6, Karman-Tsien rule. M_cr = ?", "SOLVED", "skyv_critical_mach",
         R"j({"Cp0":-0.6,"rule":"karman-tsien"})j", "M_cr"},
};

TEST(ModelAskTable, WordsOverSymbol) {
    expect_cases(std::begin(kWordsOverSymbol), std::end(kWordsOverSymbol));
}

// Digit groups written apart before a unit are one number; an exercise's label
// before brackets or another label is no value; a one-letter "unit" that is an
// input's symbol with its own value after it is that symbol; a unit asked "in
// rad/s" after a known name is no word of that name.
const Case kLabelsGroupsAndSymbols[] = {
        {"Stall speed with W = 12 500 N, S = 16 m^2, CLmax = 1.45 at sea level", "SOLVED", "skyv_stall_speed",
         R"j({"W":"12500 N","S":"16 m^2","CLmax":1.45,"h":"0 m"})j", "V_stall"},
        {"Problem 4.2 (stall): W = 9 kN, S = 14 m^2, CLmax = 1.6, sea level. Find the stall speed.", "SOLVED",
         "skyv_stall_speed", R"j({"W":"9 kN","S":"14 m^2","CLmax":1.6,"h":"0 m"})j", "V_stall"},
        {"Chapter 5 problem: W = 9 kN, S = 14 m^2, CLmax = 1.6, sea level. Find the stall speed.", "SOLVED",
         "skyv_stall_speed", R"j({"W":"9 kN","S":"14 m^2","CLmax":1.6,"h":"0 m"})j", "V_stall"},
        {"prop endurance at constant altitude: eta 0.82 c 270 g/(kW*h) CL 0.9 CD 0.055 S 18 m2 h 1200 m W0 13 kN "
         "W1 11 kN, endurance?",
         "SOLVED", "skyv_prop_endurance_constant_altitude",
         R"j({"eta":0.82,"c":"270 g/(kW*h)","CL":0.9,"CD":0.055,"S":"18 m2","h":"1200 m","W0":"13 kN","W1":"11 kN"})j",
         "E"},
        {"argument of perigee drift in rad/s for hp = 400 km, ha = 2500 km, i = 50°", "SOLVED",
         "skyv_j2_apsidal_rotation", R"j({"hp":"400 km","ha":"2500 km","i":"50 °"})j", "argp_rate"},
};

TEST(ModelAskTable, LabelsGroupsAndSymbols) {
    expect_cases(std::begin(kLabelsGroupsAndSymbols), std::end(kLabelsGroupsAndSymbols));
    // digit groups with no unit after them may be two values: never one number
    qn::Json r = ask("Stall speed with W = 12 500, S = 16 m^2, CLmax = 1.45 at sea level");
    EXPECT_NE(r["outcome"].text(), "SOLVED") << qn::json_write(r);
}

// "which X give(s) Y" asks for X, whatever verb form; a ratio asked "of A to B"
// whose words belong to another result than the one its head reads is not answered.
const Case kWhichGivesAndRatioOf[] = {
        {"Which speed give the best climb rate for a propeller airplane: mass 1 200 kg, wing 16 square metres, "
         "altitude 500 m, engine power 120 kW, propeller efficiency 0.8, CD0 0.027, aspect ratio 8, Oswald 0.8?",
         "SOLVED", "skyv_max_rate_of_climb_prop",
         R"j({"W":"1200 kg","S":"16 square metres","h":"500 m","P":"120 kW","eta":0.8,"CD0":0.027,"AR":8.0,"e":0.8})j",
         "V"},
};

TEST(ModelAskTable, WhichGivesAndRatioOf) {
    expect_cases(std::begin(kWhichGivesAndRatioOf), std::end(kWhichGivesAndRatioOf));
    qn::Json r = ask("Normal shock in front of a pitot probe at M = 3, gamma 1.4: ratio of pitot pressure to upstream "
                     "static pressure?");
    EXPECT_FALSE(r["outcome"].text() == "SOLVED" && r["target"].text() == "p2_p1") << qn::json_write(r);
}

// "k" for the ratio of specific heats; "really going through the air" is the true
// airspeed; the speed a rocket gains is its delta-v.
const Case kBookSymbolsAndPlainWords[] = {
        {"chamber 800 psi, exit 14.7 psi, 3000 K, molar mass 21 g/mol, k = 1.22: ideal exhaust velocity?", "SOLVED",
         "skyv_ideal_exhaust_velocity",
         R"j({"Tc":"3000 K","Mw":"21 g/mol","gamma":1.22,"pc":"800 psi","pe":"14.7 psi"})j", "ve"},
        {"showing 120 knots calibrated at 6,000 feet pressure altitude, standard day: how fast am I actually flying?",
         "SOLVED", "skyv_true_airspeed_from_calibrated", R"j({"CAS":"120 knots","hp":"6000 feet"})j", "TAS"},
        {"a small rocket with Isp 200 s weighs 3 kg full and 2.2 kg empty; how much speed does it gain with no "
         "gravity or drag?",
         "SOLVED", "skyv_rocket_delta_v", R"j({"Isp":"200 s","m0":"3 kg","mf":"2.2 kg"})j", "dv"},
};

TEST(ModelAskTable, BookSymbolsAndPlainWords) {
    expect_cases(std::begin(kBookSymbolsAndPlainWords), std::end(kBookSymbolsAndPlainWords));
}

// Stage values written in words ("epsilon 0.06 and 0.08") before a value of its
// own unit are one list; the "level" of a sea level names no level flight.
const Case kStageWordsAndSeaLevel[] = {
        {"optimally staged rocket, Isp 290 and 350 s, epsilon 0.06 and 0.08, 7.8 km/s, 1500 kg payload: lift-off mass?",
         "SOLVED", "skyv_optimal_staging",
         R"j({"Isp":[290.0,350.0],"eps":[0.06,0.08],"dv":"7.8 km/s","m_pl":"1500 kg"})j", "m0"},
        {"Dynamic pressure at sea level for a true airspeed of 55 m/s?", "SOLVED", "skyv_flight_condition",
         R"j({"V":"55 m/s","h":"0 m"})j", "q"},
};

TEST(ModelAskTable, StageWordsAndSeaLevel) {
    expect_cases(std::begin(kStageWordsAndSeaLevel), std::end(kStageWordsAndSeaLevel));
}

// Of a capability's results of different quantities, the one with every asked
// word as written wins over one with a word of its group ("exit" beside "after").
const Case kExactOverGroup[] = {
        {"nozzle with Ae/At = 3, reservoir 300 kPa, back pressure 200 kPa: exit Mach number with the shock in the "
         "diverging part?",
         "SOLVED", "skyv_nozzle_normal_shock", R"j({"pc":"300 kPa","pb":"200 kPa","eps":3.0})j", "Me"},
};

TEST(ModelAskTable, ExactOverGroup) { expect_cases(std::begin(kExactOverGroup), std::end(kExactOverGroup)); }

// "How much runway" a roll uses is how far it rolls; "the normal component of
// the upstream Mach number" is the upstream normal Mach number.
const Case kRunwayAndComponents[] = {
        {"How much runway does the takeoff roll need? 30,000 lb, wing 400 ft^2, field at 3,000 ft, thrust 9,000 lbf, "
         "rolling friction 0.02, CL 0.7 and CD 0.06 on the roll, lift-off at 140 kt",
         "SOLVED", "skyv_takeoff_ground_roll",
         R"j({"W":"30000 lb","S":"400 ft^2","h":"3000 ft","T":"9000 lbf","mu":0.02,"CL":0.7,"CD":0.06,"VLO":"140 kt"})j",
         "s"},
        {"M1 = 2.6, wave angle 35 deg: what is the normal component of the upstream Mach number?", "SOLVED",
         "skyv_oblique_shock_from_wave_angle", R"j({"M1":2.6,"beta":"35 deg"})j", "Mn1"},
};

TEST(ModelAskTable, RunwayAndComponents) {
    expect_cases(std::begin(kRunwayAndComponents), std::end(kRunwayAndComponents));
}

// What the asker already knows, set off by a comma, names no result; an extreme
// joined to another quantity's abbreviation ("max-RC") is that quantity's.
const Case kKnownAndOthersExtreme[] = {
        {"I already know the max L/D speed, what I want is the best-range speed for a jet of weight 400 kN, wing 100 "
         "m^2, altitude 10 km, CD0 0.02, AR 8, e 0.8",
         "SOLVED", "skyv_min_drag_power_speeds",
         R"j({"W":"400 kN","S":"100 m^2","h":"10 km","CD0":0.02,"AR":8.0,"e":0.8})j", "V_mr"},
        {"W 50 t, S 110 m^2, h 0 m, T 140 kN, CD0 0.021, AR 9, e 0.8 - climb angle when flying at the max-RC speed?",
         "SOLVED", "skyv_max_rate_of_climb_jet",
         R"j({"W":"50 t","S":"110 m^2","h":"0 m","T":"140 kN","CD0":0.021,"AR":9.0,"e":0.8})j", "gamma_deg"},
};

TEST(ModelAskTable, KnownAndOthersExtreme) {
    expect_cases(std::begin(kKnownAndOthersExtreme), std::end(kKnownAndOthersExtreme));
}

// "How far off nadir" asks the off-nadir angle; the words that lead to the next
// value ("... 20 inHg pitot pressure 28 inHg") forbid this one nothing, and a
// value is never put on the other's input by them.
const Case kNadirAndNextNames[] = {
        {"how far off nadir must a sensor look to reach the edge of coverage from 800 km up?", "SOLVED",
         "skyv_satellite_coverage", R"j({"h":"800 km"})j", "nadir_deg"},
};

TEST(ModelAskTable, NadirAndNextNames) {
    expect_cases(std::begin(kNadirAndNextNames), std::end(kNadirAndNextNames));
    qn::Json r = ask("static pressure 22 inHg pitot pressure 29 inHg mach number");
    if (r["outcome"].text() == "SOLVED") {
        EXPECT_EQ(qn::json_write(r["inputs"]), R"j({"p":"22 inHg","pt":"29 inHg"})j");
    }
    EXPECT_EQ(qn::json_write(r["inputs"]).find(R"j("pt":"22 inHg")j"), std::string::npos) << qn::json_write(r);
}

// "once", "whenever", "unless" open a clause of their own: the asked phrase ends before them.
const Case kOnceEndsThePhrase[] = {
        {"vertical launch, isp 240 s, m0 = 4,000 kg, mf = 1,500 kg, burn time 35 s: burnout speed once gravity loss "
         "is taken off?",
         "SOLVED", "skyv_delta_v_gravity_loss", R"j({"Isp":"240 s","m0":"4000 kg","mf":"1500 kg","tb":"35 s"})j", "v_b"},
};

TEST(ModelAskTable, OnceEndsThePhrase) {
    expect_cases(std::begin(kOnceEndsThePhrase), std::end(kOnceEndsThePhrase));
}

// A request for what a capability is given ("what pressure altitude does that
// correspond to", of a density altitude) and a power law the capability does not
// assume ("thrust varies as sigma^0.6") are never answered.
TEST(ModelAskTable, InversesAndLawsNotAssumed) {
    expect_never_solved("I know the density altitude, 6500 ft, and the OAT is 25 °C. What pressure altitude is that?");
    expect_never_solved(
        "Absolute ceiling of a jet whose thrust varies as sigma^0.6: W=90 kN, S=35 m^2, T0=28 kN, CD0=0.021, AR=7.5, e=0.8");
    // (the request verb asks; a question that opens with a value's name is not an inverse)
    qn::Json r = ask("true airspeed 170 m/s, pressure altitude 5000 m, OAT -20 deg C. calibrated airspeed please");
    EXPECT_EQ(r["outcome"].text(), "SOLVED") << qn::json_write(r);
    EXPECT_EQ(r["target"].text(), "CAS");
}

// Rivals that give the same value under other names agree; "m/(CD A)" is the
// ballistic coefficient written as its formula.
const Case kSameValueAndFormulaNames[] = {
        {"Circular orbital velocity at 550 km altitude?", "SOLVED", "skyv_circular_orbit", R"j({"h":"550 km"})j", "v"},
        {"what's m/(Cd*A) for a 600 kg capsule with a drag coefficient of 1.3 and 2.5 m^2 of frontal area", "SOLVED",
         "skyv_ballistic_coefficient", R"j({"m":"600 kg","CD":1.3,"A":"2.5 m^2"})j", "beta"},
};

TEST(ModelAskTable, SameValueAndFormulaNames) {
    expect_cases(std::begin(kSameValueAndFormulaNames), std::end(kSameValueAndFormulaNames));
}

// The far wake of a propeller is behind it: "the velocity increase far behind the
// propeller" asks the far-wake velocity increment.
const Case kFarWake[] = {
        {"what is the far wake velocity increase behind an ideal propeller of 2.2 m diameter giving 2000 N of thrust at "
         "55 m/s, air density 1.2 kg/m^3",
         "SOLVED", "skyv_actuator_disk_forward", R"j({"T":"2000 N","V":"55 m/s","D":"2.2 m","rho":"1.2 kg/m^3"})j", "w"},
};

TEST(ModelAskTable, FarWake) { expect_cases(std::begin(kFarWake), std::end(kFarWake)); }

// "12 kN falling to 10 kN", "0.6 kg going to 0.45 kg": the two ends of a path.
const Case kFallingTo[] = {
        {"Propeller airplane: eta 0.8, BSFC 260 g/(kW h), L/D 13, weight 14 kN falling to 11 kN. Range?", "SOLVED",
         "skyv_breguet_range_prop", R"j({"eta":0.8,"c":"260 g/(kW*h)","LD":13.0,"W0":"14 kN","W1":"11 kN"})j", "R"},
};

TEST(ModelAskTable, FallingTo) { expect_cases(std::begin(kFallingTo), std::end(kFallingTo)); }

// A difference asked in words is the result that is the one minus the other, in
// the order the words give.
const Case kDifferencesInWords[] = {
        {"by how much does the geometric altitude exceed the geopotential altitude at 70,000 ft?", "SOLVED",
         "skyv_geopotential_altitude", R"j({"h":"70000 ft"})j", "dH"},
        {"how much lower is the geopotential height than the geometric height at 50,000 ft?", "SOLVED",
         "skyv_geopotential_altitude", R"j({"h":"50000 ft"})j", "dH"},
        {"difference between geometric and geopotential altitude at 40,000 ft?", "SOLVED",
         "skyv_geopotential_altitude", R"j({"h":"40000 ft"})j", "dH"},
};

TEST(ModelAskTable, DifferencesInWords) {
    expect_cases(std::begin(kDifferencesInWords), std::end(kDifferencesInWords));
    // (the other way round is the negative of that result: not given as it)
    expect_never_solved("by how much does the geopotential altitude exceed the geometric altitude at 70,000 ft?");
}

// The words after a value's unit ("20,000 lbf of reverse thrust"), or a kin's word
// written with a hyphen ("touch-down speed"), name a kin capability's input: never
// this one's.
TEST(ModelAskTable, KinWordsAfterAndHyphenated) {
    qn::Json r = ask("touch-down speed 55 m/s, W 400 kN, S 100 m2, sea level, mu 0.4, CL 0.2, CD 0.08, thrust reversers "
                     "40 kN: roll distance?");
    EXPECT_NE(r["capability"].is_null() ? std::string() : r["capability"].text(), "skyv_takeoff_ground_roll")
        << qn::json_write(r);
    r = ask("jet touches down at 125 kt, 140,000 lb, wing 1,700 ft^2, elevation 1,000 ft, braking mu 0.45, CL 0.1, "
            "CD 0.07, 18,000 lbf of reverse thrust: ground roll?");
    EXPECT_NE(r["capability"].is_null() ? std::string() : r["capability"].text(), "skyv_takeoff_ground_roll")
        << qn::json_write(r);
}

// "ISA" names the standard temperature a capability takes by default; a temperature
// scale's name alone ("minus ten Celsius") is its degrees.
const Case kIsaAndScaleNames[] = {
        {"CAS 240 kt at FL280, ISA. TAS in knots?", "SOLVED", "skyv_true_airspeed_from_calibrated",
         R"j({"CAS":"240 kt","hp":"28000 ft"})j", "TAS_kt"},
        {"pressure altitude 6000 feet, temperature minus five Celsius: density altitude?", "SOLVED",
         "skyv_density_altitude", R"j({"hp":"6000 feet","T":"-5 °C"})j", "h_rho"},
};

TEST(ModelAskTable, IsaAndScaleNames) { expect_cases(std::begin(kIsaAndScaleNames), std::end(kIsaAndScaleNames)); }

// What the question counts in ("including gravity and drag losses") is never
// answered by a capability that assumes it left out ("no gravity or drag").
TEST(ModelAskTable, CountedInWhatTheCapabilityLeavesOut) {
    expect_never_solved("Total delta-v of a two-stage rocket including gravity and drag losses, Isp [280, 330] s, m0 "
                        "[100000, 25000] kg, mf [35000, 7000] kg");
    // (a loss the capability does count stays answered)
    qn::Json r = ask("A sounding rocket with Isp 240 s, lift-off mass 900 kg and burnout mass 350 kg burns for 50 s "
                     "going straight up. What's the burnout velocity including gravity loss?");
    EXPECT_EQ(r["outcome"].text(), "SOLVED") << qn::json_write(r);
}

// A turn in the vertical plane (a pull-up into a loop) is no level turn.
TEST(ModelAskTable, PullUpIsNoLevelTurn) {
    expect_never_solved("A fighter pulls up into a vertical loop at 350 kt with 5 g at the bottom. Radius of the pull-up?");
}

// "vacuum CF" with an ambient pressure given is the vacuum thrust coefficient,
// not the thrust coefficient at that ambient pressure.
const Case kVacuumSymbol[] = {
        {"vacuum CF for eps 40, gamma 1.22, pc 6 MPa, pa 20 kPa", "SOLVED", "skyv_thrust_coefficient",
         R"j({"gamma":1.22,"eps":40.0,"pc":"6 MPa","pa":"20 kPa"})j", "CF_vac"},
};

TEST(ModelAskTable, VacuumSymbol) { expect_cases(std::begin(kVacuumSymbol), std::end(kVacuumSymbol)); }

// A smooth, isentropic compression has no shock: never a shock capability's answer.
TEST(ModelAskTable, IsentropicCompressionIsNoShock) {
    expect_never_solved("A Mach 2.5 flow is turned by a smooth 8-degree isentropic compression ramp. Downstream Mach number?");
}

// The name a value is written after ("parasite drag coefficient .02") does not
// choose among results alike named ("lift coefficient for minimum drag").
TEST(ModelAskTable, ValueNamesChooseNoResult) {
    qn::Json r = ask("for best jet range, what CL should a plane with parasite drag coefficient .025, AR 8, e .8 fly at");
    EXPECT_FALSE(r["outcome"].text() == "SOLVED" && r["target"].text() != "CL_mr") << qn::json_write(r);
}

// A wind's speed is no airspeed: a glide "into a 20 kt headwind" is not answered
// as a glide in still air at 20 kt.
TEST(ModelAskTable, WindSpeedIsNoAirspeed) {
    expect_never_solved("Glide range from 1800 m with L/D 28 into a 15 kt headwind?");
}

// The vehicle a symbol is of names no other result ("Cm_alpha of the airplane");
// a hyphenated name's pieces said after the verb name it ("its best range").
const Case kVehicleOfSymbolAndPieces[] = {
        {"wing-body ac at 0.25, wing lift slope 5.2 /rad, tail lift slope 4.3 /rad, tail area 0.18 of the wing area, "
         "tail arm 3.5 mean chords, downwash gradient 0.4, cg at 0.3 chord: what is the pitching-moment slope "
         "Cm_alpha of the airplane?",
         "SOLVED", "skyv_neutral_point",
         R"j({"h_ac":0.25,"a_w":5.2,"a_t":4.3,"St_S":0.18,"lt_c":3.5,"deps":0.4,"h_cg":0.3})j", "Cm_alpha"},
        {"At what speed does a jet get its best range? weight 350 kN, wing 90 m2, cruising at 9 km, CD0 0.02, AR 8.5, "
         "e 0.8",
         "SOLVED", "skyv_min_drag_power_speeds",
         R"j({"W":"350 kN","S":"90 m2","h":"9 km","CD0":0.02,"AR":8.5,"e":0.8})j", "V_mr"},
};

TEST(ModelAskTable, VehicleOfSymbolAndPieces) {
    expect_cases(std::begin(kVehicleOfSymbolAndPieces), std::end(kVehicleOfSymbolAndPieces));
}

// The motion between the asked result and the symbol of its condition ("climb
// angle when climbing at max RC") leaves the asked result the words' own.
const Case kMotionBeforeCondition[] = {
        {"prop plane, weight 45 kN, wing 28 m2, at 2,000 ft, 550 hp shaft, eta 0.84, cd0 0.026, AR 8.5, e 0.8 -- climb "
         "angle when climbing at max RC?",
         "SOLVED", "skyv_max_rate_of_climb_prop",
         R"j({"W":"45 kN","S":"28 m2","h":"2000 ft","P":"550 hp","eta":0.84,"CD0":0.026,"AR":8.5,"e":0.8})j", "gamma_deg"},
};

TEST(ModelAskTable, MotionBeforeCondition) {
    expect_cases(std::begin(kMotionBeforeCondition), std::end(kMotionBeforeCondition));
}

// "... with aerodynamic drag included": what a closing "included" counts in, too;
// and a plain "with drag", though not "with no drag" nor "with minimum drag".
TEST(ModelAskTable, IncludedAfterTheWords) {
    expect_never_solved("Gravity loss of a rocket with Isp 240 s, m0 900 kg, mf 350 kg, burn 50 s, with aerodynamic drag "
                        "included?");
    expect_never_solved("Gravity loss of a rocket on a gravity turn trajectory with drag, Isp 300 s, m0 500 t, mf 150 t, "
                        "tb 150 s?");
    expect_never_solved("apogee of a sounding rocket with air drag: Isp 240 s, 60 kg at lift-off, 25 kg at burnout, 12 s "
                        "burn");
    // ... and what is left "after" the losses
    expect_never_solved("Two-stage rocket, Isp [290, 340] s, m0 [120000, 30000] kg, mf [45000, 8000] kg: what delta-v is "
                        "left after drag and gravity losses on ascent?");
    // the time in the Earth's shadow is no orbital period
    expect_never_solved("Circular orbit at 500 km: how long is the satellite in Earth's shadow per orbit?");
    // a minus between two abbreviations asks for a difference, which is not read
    expect_never_solved("ram rise TAT - SAT for 480 kt TAS, OAT -55 C");
    // "along the way" says nothing of the glide path's airspeed: the 2 m/s is the thermals'
    expect_never_solved("How far can a glider with L/D 40 travel from 1,500 m if it climbs in thermals of 2 m/s along "
                        "the way?");
    for (const char* q : {"burnout speed of a vertical rocket with no drag, Isp 300 s, m0 500 t, mf 150 t, tb 150 s?",
                          "At what speed does a 60 kN airplane with a 25 m^2 wing fly with minimum drag at 4000 m? CD0 "
                          "= 0.025, AR = 8, e = 0.8"}) {
        qn::Json r = ask(q);
        EXPECT_EQ(r["outcome"].text(), "SOLVED") << q;
    }
}

// "minimum power required speed": the "required" between two quantities is one
// word with the first ("power-required speed"), not the end of the asked phrase.
const Case kRequiredBeforeNoun[] = {
        {"minimum power required speed, 2800 lbf, 170 ft^2, 5000 ft, CD0 0.028, aspect ratio 7.5, oswald 0.8", "SOLVED",
         "skyv_min_drag_power_speeds", R"j({"W":"2800 lbf","S":"170 ft^2","h":"5000 ft","CD0":0.028,"AR":7.5,"e":0.8})j",
         "V_mp"},
};

TEST(ModelAskTable, RequiredBeforeNoun) {
    expect_cases(std::begin(kRequiredBeforeNoun), std::end(kRequiredBeforeNoun));
}

// A value whose words call it a change of something is no value of an input
// that is not a change ("the cabin differential is 8 psi", "a temperature
// deviation of 10 C"); a value right after the words of the asked result, even
// in parentheses, is that result's ("indicates (calibrated) 110 knots").
TEST(ModelAskTable, ChangesAndResultsNamedBeforeAValue) {
    for (const char* q : {"What's the pressure altitude of the cabin if the cabin differential is 8 psi?",
                          "pressure altitude for 8 psi differential",
                          "density altitude at a temperature deviation of 10 C and pressure altitude 5000 ft"})
        expect_never_solved(q);
    const Case cases[] = {
            {"My Cessna 172 indicates (calibrated) 110 knots at 8,500 ft pressure altitude, OAT plus 10 deg C. How "
             "fast am I really going through the air, in knots?",
             "SOLVED", "skyv_true_airspeed_from_calibrated", R"j({"CAS":"110 knots","hp":"8500 ft","T":"10 °C"})j",
             "TAS_kt"},
            // a change that is the input's own
            {"Delta v 3 km/s, Isp 300 s, dry mass 1000 kg: propellant?", "SOLVED", "skyv_propellant_for_delta_v",
             R"j({"dv":"3 km/s","Isp":"300 s","mf":"1000 kg"})j", "mp"},
            {"A glider with L/D 40 loses 1000 m of height. Glide range in km?", "SOLVED", "skyv_glide_range",
             R"j({"dh":"1000 m","LD":40.0})j", "range_km"},
            // a verb of change before a factor is no difference
            {"the static pressure rises ten times across a normal shock, what's the Mach behind it", "SOLVED",
             "skyv_normal_shock_from_pressure_ratio", R"j({"p21":10.0})j", "M2"},
    };
    expect_cases(std::begin(cases), std::end(cases));
}

// Terse requests: a symbol written right before its value ends the asked phrase
// ("stall speed W 2300 lb S ..."), an abbreviation in capitals does not; a
// capability that gives the same asked result by the same name from fewer
// values answers, though the question names the wider one's thing ("engine").
const Case kTerseSymbolsAndNarrowerCapabilities[] = {
        {"stall speed W 2300 lb S 174 ft^2 CLmax 1.6 sea level, in knots", "SOLVED", "skyv_stall_speed",
         R"j({"W":"2300 lb","S":"174 ft^2","CLmax":1.6,"h":"0 m"})j", "V_stall_kt"},
        {"induced drag W 60 kN S 25 m2 V 120 m/s sea level AR 8 e 0.8", "SOLVED", "skyv_induced_drag",
         R"j({"W":"60 kN","S":"25 m2","V":"120 m/s","h":"0 m","AR":8.0,"e":0.8})j", "Di"},
        {"Hydrogen-oxygen engine: combustion temperature 3300 K, mean molar mass of the products 13.5 g/mol, ratio of "
         "specific heats 1.22. How much is the characteristic velocity?",
         "SOLVED", "skyv_characteristic_velocity", R"j({"Tc":"3300 K","Mw":"13.5 g/mol","gamma":1.22})j", "c_star"},
};

TEST(ModelAskTable, TerseSymbolsAndNarrowerCapabilities) {
    expect_cases(std::begin(kTerseSymbolsAndNarrowerCapabilities), std::end(kTerseSymbolsAndNarrowerCapabilities));
}

// The nodes of an orbit are what its nodal regression moves: "the line of
// nodes" is no line of apsides, though it says "line".
TEST(ModelAskTable, NodesAreTheNodalRegressions) {
    expect_never_solved("perigee 500 km, apogee 1200 km, inclination 60 degrees: rotation of the line of nodes?");
    expect_never_solved("For a satellite with perigee at 500 km, apogee at 1200 km and inclination 60 degrees, how "
                        "quickly does the line of nodes precess, in radians per second?");
    const Case cases[] = {
            {"elliptic orbit perigee 250 km apogee 1200 km inclined 28.5 degrees: J2 node drift rate in rad/s",
             "SOLVED", "skyv_j2_nodal_regression", R"j({"hp":"250 km","i":"28.5 degrees","ha":"1200 km"})j",
             "raan_rate"},
            {"apsidal rotation rate for a 500 x 1200 km orbit at 60 deg", "SOLVED", "skyv_j2_apsidal_rotation",
             R"j({"hp":"500 km","ha":"1200 km","i":"60 deg"})j", "argp_rate_deg_day"},
    };
    expect_cases(std::begin(cases), std::end(cases));
}

// An amount per time asks for a result named a rate or a flow ("how much does it
// climb per minute", "how much propellant per second"), not for a speed of
// another name ("speed for the steepest climb") nor for a count of orbits.
TEST(ModelAskTable, AmountsPerTime) {
    const Case cases[] = {
            {"My Cessna 172: 2,300 lb, wing area 174 ft^2, 160 hp engine, prop efficiency 0.8, CD0 0.031, aspect "
             "ratio 7.4, e 0.75, at sea level. How much does it climb per minute at best?",
             "SOLVED", "skyv_max_rate_of_climb_prop",
             R"j({"W":"2300 lb","S":"174 ft^2","h":"0 m","P":"160 hp","eta":0.8,"CD0":0.031,"AR":7.4,"e":0.75})j",
             "RC_max"},
            {"An air reservoir at 700 kPa and 300 K discharges through a sonic throat of 5 cm^2. How much mass per "
             "second flows out?",
             "SOLVED", "skyv_choked_mass_flow", R"j({"p0":"700 kPa","T0":"300 K","A":"5 cm^2"})j", "mdot"},
    };
    expect_cases(std::begin(cases), std::end(cases));
    expect_never_solved("how much does the jet climb per second when it flies its steepest climb? weight 150000 N, "
                        "wing 45 m^2, sea level, thrust 40 kN, CD0 0.018, AR 8, e 0.85");
    expect_never_solved("how many orbits per day does a satellite at 7.6 km/s circular speed make?");
}

// A molar mass named by its words with no unit is in g/mol ("molar mass 23.3");
// "L/D" asks for a result whose meaning writes it, though its letters are short.
const Case kBareMolarMassAndWrittenRatios[] = {
        {"what's the characteristic velocity of LOX/kerosene products: chamber temperature 3670 K, molar mass 23.3, "
         "γ = 1.24",
         "SOLVED", "skyv_characteristic_velocity", R"j({"Tc":"3670 K","Mw":"23.3 g/mol","gamma":1.24})j", "c_star"},
        {"Which L/D do I get at best jet range with CD0 0.025, AR 7, e 0.8?", "SOLVED", "skyv_drag_polar_optimum",
         R"j({"CD0":0.025,"AR":7.0,"e":0.8})j", "LD_mr"},
        {"My glider has CD0 = 0.012, aspect ratio 22, e = 0.9. What's its L/D at the minimum-power (minimum sink) "
         "condition?",
         "SOLVED", "skyv_drag_polar_optimum", R"j({"CD0":0.012,"AR":22.0,"e":0.9})j", "LD_mp"},
};

TEST(ModelAskTable, BareMolarMassAndWrittenRatios) {
    expect_cases(std::begin(kBareMolarMassAndWrittenRatios), std::end(kBareMolarMassAndWrittenRatios));
    // a ratio of two inputs asked with a unit after it is not read as the result in another unit
    qn::Json r = ask("W=12,500 lbf S=250 ft2 W/S psf?");
    EXPECT_FALSE(r["outcome"].text() == "SOLVED" && r["target"].text() == "wing_loading") << qn::json_write(r);
}

// A symbol that modifies the head words after it asks for what they name ("max
// RC climb angle"); a closing question after a dash may run on to where its
// quantity is taken; "I mean ..." at the end says what is asked, and so do the
// words after an arrow that ends the text.
const Case kModifiersDashesAndCorrections[] = {
        {"jet max RC climb angle: W 150 kN S 50 m2 alt 8000 m T 30 kN cd0 .02 AR 10 e .8", "SOLVED",
         "skyv_max_rate_of_climb_jet",
         R"j({"W":"150 kN","S":"50 m2","h":"8000 m","T":"30 kN","CD0":0.02,"AR":10.0,"e":0.8})j", "gamma_deg"},
        {"nozzle area ratio 2.5, p0 = 100 psi, back pressure 70 psi, gamma 1.3 - mach number just upstream of the "
         "normal shock in the divergent section?",
         "SOLVED", "skyv_nozzle_normal_shock", R"j({"pc":"100 psi","pb":"70 psi","eps":2.5,"gamma":1.3})j", "M1"},
        // the greatest climb gradient is the steepest climb
        {"jet max gradient climb, whats the rate of climb while flying it? W 50000 N S 20 m^2 h 1000 m T 15000 N CD0 "
         ".025 AR 6 e .85",
         "SOLVED", "skyv_max_climb_angle_jet",
         R"j({"W":"50000 N","S":"20 m^2","h":"1000 m","T":"15000 N","CD0":0.025,"AR":6.0,"e":0.85})j", "RC"},
        // a closing phrase after a sentence's mark that names one other result whole, of its head noun
        // the deflection asked with the shock wave angle given is the wave-angle capability's, whose
        // "flow deflection angle" the "deflection" tells from its input "shock wave angle"
        {"M=3, shock angle 25 deg -> deflection angle?", "SOLVED", "skyv_oblique_shock_from_wave_angle",
         R"j({"M1":3.0,"beta":"25 deg"})j", "theta_deg"},
        {"M1 = 3 and a shock angle of 25 degrees: what is the deflection?", "SOLVED",
         "skyv_oblique_shock_from_wave_angle", R"j({"M1":3.0,"beta":"25 degrees"})j", "theta_deg"},
        {"masses in kg: m0 = [500000, 120000, 25000], mf = [150000, 35000, 7000], Isp = [280, 320, 450]; delta-v of "
         "each stage",
         "SOLVED", "skyv_multistage_delta_v",
         R"j({"Isp":[280,320,450],"m0":[500000,120000,25000],"mf":[150000,35000,7000]})j", "dv_stages"},
        // words after a question mark that stands for the unknown, ending the text
        {"W=12 kN S=16 m2 h=2000 m P=120 kW eta=0.85 CD0=0.025 AR=8 e=0.8 ? speed for max RC", "SOLVED",
         "skyv_max_rate_of_climb_prop",
         R"j({"W":"12 kN","S":"16 m2","h":"2000 m","P":"120 kW","eta":0.85,"CD0":0.025,"AR":8.0,"e":0.8})j", "V"},
        // a result's name after a comma, with a note of how in parentheses
        {"NACA 0012 at 6 deg, leading-edge moment coefficient (thin airfoil theory)", "SOLVED",
         "skyv_naca4_thin_airfoil", R"j({"m":0.0,"p":0.0,"alpha":"6 deg"})j", "Cm_le"},
        // the mass at launch is the initial mass, no payload; "launch into" is the verb
        {"My model rocket has a specific impulse of 80 s, weighs 0.5 kg at launch and 0.35 kg when the motor is "
         "empty. What's its ideal delta v?",
         "SOLVED", "skyv_rocket_delta_v", R"j({"Isp":"80 s","m0":"0.5 kg","mf":"0.35 kg"})j", "dv"},
        // the airfoil's designation opens the text before the asked words
        {"naca 4415 zero lift angle, alpha 0 deg", "SOLVED", "skyv_naca4_thin_airfoil",
         R"j({"m":0.04,"p":0.4,"alpha":"0 deg"})j", "alpha_L0_deg"},
        // "at best RC" is the condition of the climb angle asked
        {"W=3000 lb S=180 ft2 h=8000 ft P=200 hp eta=0.78 CD0=0.028 AR=7 e=0.78 climb angle at best RC?", "SOLVED",
         "skyv_max_rate_of_climb_prop",
         R"j({"W":"3000 lb","S":"180 ft2","h":"8000 ft","P":"200 hp","eta":0.78,"CD0":0.028,"AR":7.0,"e":0.78})j",
         "gamma_deg"},
        // "SL" is the sea level of a capability that says it
        {"absolute ceiling in ft: jet 20000 lbf, wing 250 ft^2, SL thrust 6500 lbf, CD0 0.02, AR 8, e 0.8", "SOLVED",
         "skyv_absolute_ceiling_jet", R"j({"W":"20000 lbf","S":"250 ft^2","T0":"6500 lbf","CD0":0.02,"AR":8.0,"e":0.8})j",
         "h_abs_ft"},
        {"how much does the air heat up on the nose of an aircraft flying at 250 m/s true when the outside air is "
         "220 K? I mean the ram temperature rise.",
         "SOLVED", "skyv_total_temperature", R"j({"V":"250 m/s","T":"220 K"})j", "dT"},
        // words after an arrow that ends the text ask, with or without a question mark
        {"nozzle shock: pc 100 psi, pb 70 psi, eps 2.5, gamma 1.4 -> exit Mach", "SOLVED",
         "skyv_nozzle_normal_shock", R"j({"pc":"100 psi","pb":"70 psi","eps":2.5,"gamma":1.4})j", "Me"},
        {"normal shock M1 2.5 \u2192 downstream Mach", "SOLVED", "skyv_normal_shock", R"j({"M1":2.5})j", "M2"},
        {"p0/p = 1.5, isentropic, gamma 1.4 -> M", "SOLVED", "skyv_mach_from_pressure_ratio",
         R"j({"pr":1.5,"gamma":1.4})j", "M"},
};

TEST(ModelAskTable, ModifiersDashesAndCorrections) {
    expect_cases(std::begin(kModifiersDashesAndCorrections), std::end(kModifiersDashesAndCorrections));
    expect_never_solved("Wing loading of a pigeon weighing 350 g with 0.06 m^2 of wings? actually I mean the bird's "
                        "flapping frequency");
    // what moves on the ground is no aircraft
    expect_never_solved("Turn radius of a cyclist leaning at 20 degrees at 30 km/h?");
    expect_never_solved("Optimal staging for 3 stages, Isp [300, 350, 450] s, eps [0.08, 0.1, 0.12], launch mass 400 t, "
                        "dv 9.5 km/s: maximum payload?");
}

// Units and symbols that share a spelling: "how many kilometres" or "how many
// miles" asks a length in that unit through the unit table; "T?" and "s?" that
// close a list of labelled values are the results so named, not teslas or
// seconds; a weight in pounds right after the asked result's name states no such
// result; "incl payload" is "including". A symbol closing "= ?" after "for" or
// "at" is the condition of the quantity before it ("V for max RC = ?").
const Case kUnitsSymbolsAndConditions[] = {
        {"My sailplane has a best glide ratio of 45. If I have 1,200 metres of height to lose, how many kilometres "
         "can I cover in still air?",
         "SOLVED", "skyv_glide_range", R"j({"dh":"1200 metres","LD":45.0})j", "range_km"},
        {"glider L/D 30 from 5000 ft, how many miles can it glide?", "SOLVED", "skyv_glide_range",
         R"j({"dh":"5000 ft","LD":30.0})j", "range"},
        {"h = 20200 km, circular, T?", "SOLVED", "skyv_circular_orbit", R"j({"h":"20200 km"})j", "T"},
        {"W=2300 lb; S=174 ft2; h=0 ft; T=450 lbf; mu=0.03; CL=0.4; CD=0.05; VLO=55 kt; s?", "SOLVED",
         "skyv_takeoff_ground_roll",
         R"j({"W":"2300 lb","S":"174 ft2","h":"0 ft","T":"450 lbf","mu":0.03,"CL":0.4,"CD":0.05,"VLO":"55 kt"})j", "s"},
        {"stall speed 2400 lb 174 ft^2 clmax 1.6 sea level", "SOLVED", "skyv_stall_speed",
         R"j({"W":"2400 lb","S":"174 ft^2","CLmax":1.6,"h":"0 m"})j", "V_stall"},
        {"How much propellant do I need for 3.2 km/s with Isp 320 s and 1500 kg dry mass (incl payload)?", "SOLVED",
         "skyv_propellant_for_delta_v", R"j({"dv":"3.2 km/s","Isp":"320 s","mf":"1500 kg"})j", "mp"},
        {"orbit incl 98 deg, circular 700 km, nodal regression per day", "SOLVED", "skyv_j2_nodal_regression",
         R"j({"hp":"700 km","i":"98 deg"})j", "raan_rate_deg_day"},
        {"Prop aircraft W=12 kN, S=16 m2, h=1500 m, P=75 kW, eta=0.78, CD0=0.03, AR=8, e=0.75; V for max RC=?", "SOLVED",
         "skyv_max_rate_of_climb_prop",
         R"j({"W":"12 kN","S":"16 m2","h":"1500 m","P":"75 kW","eta":0.78,"CD0":0.03,"AR":8.0,"e":0.75})j", "V"},
        {"Prop aircraft W=12 kN, S=16 m2, h=1500 m, P=75 kW, eta=0.78, CD0=0.03, AR=8, e=0.75; RC=?", "SOLVED",
         "skyv_max_rate_of_climb_prop",
         R"j({"W":"12 kN","S":"16 m2","h":"1500 m","P":"75 kW","eta":0.78,"CD0":0.03,"AR":8.0,"e":0.75})j", "RC_max"},
        // the deflection asked with the shock wave angle given is the wave-angle capability's, whose
        // "flow deflection angle" the "deflection" tells from its input "shock wave angle"
        {"M=3, shock angle 25 deg -> deflection angle?", "SOLVED", "skyv_oblique_shock_from_wave_angle",
         R"j({"M1":3.0,"beta":"25 deg"})j", "theta_deg"},
        {"M1 = 3 and a shock angle of 25 degrees: what is the deflection?", "SOLVED",
         "skyv_oblique_shock_from_wave_angle", R"j({"M1":3.0,"beta":"25 degrees"})j", "theta_deg"},
        {"masses in kg: m0 = [500000, 120000, 25000], mf = [150000, 35000, 7000], Isp = [280, 320, 450]; delta-v of "
         "each stage",
         "SOLVED", "skyv_multistage_delta_v",
         R"j({"Isp":[280,320,450],"m0":[500000,120000,25000],"mf":[150000,35000,7000]})j", "dv_stages"},
};

TEST(ModelAskTable, UnitsSymbolsAndConditions) {
    expect_cases(std::begin(kUnitsSymbolsAndConditions), std::end(kUnitsSymbolsAndConditions));
    // a unit asked after "in" stays a unit, though a result is so named
    expect_never_solved("takeoff ground roll distance in s: W=2300 lb; S=174 ft2; h=0 ft; T=450 lbf; mu=0.03; CL=0.4; "
                        "CD=0.05; VLO=55 kt");
}

// Results of one head noun told apart by what they are for ("speed for minimum
// drag", "speed for minimum power required", "best-range speed of a jet"): a
// "for" phrase with an extreme in the asking sentence says which, wherever it
// stands; "for a geometric altitude" or "for a drag polar" names none.
const Case kResultsNamedByWhatTheyAreFor[] = {
        {"For best jet range, how fast to fly? weight is 200 kN, wing area 60 square metres, altitude 9000 metres, "
         "zero-lift drag coefficient 0.018, aspect ratio 9 and Oswald 0.85.",
         "SOLVED", "skyv_min_drag_power_speeds",
         R"j({"W":"200 kN","S":"60 square metres","h":"9000 metres","CD0":0.018,"AR":9.0,"e":0.85})j", "V_mr"},
        {"what speed should I fly for minimum power? weight is 200 kN, wing area 60 square metres, altitude 9000 "
         "metres, CD0 0.018, AR 9, e 0.85.",
         "SOLVED", "skyv_min_drag_power_speeds",
         R"j({"W":"200 kN","S":"60 square metres","h":"9000 metres","CD0":0.018,"AR":9.0,"e":0.85})j", "V_mp"},
        {"weight is 200 kN, wing area 60 square metres, altitude 9000 metres, CD0 0.018, AR 9, e 0.85. How fast for "
         "minimum drag?",
         "SOLVED", "skyv_min_drag_power_speeds",
         R"j({"W":"200 kN","S":"60 square metres","h":"9000 metres","CD0":0.018,"AR":9.0,"e":0.85})j", "V_md"},
        {"geopotential height for a geometric altitude of 50 km?", "SOLVED", "skyv_geopotential_altitude",
         R"j({"h":"50 km"})j", "H"},
};

TEST(ModelAskTable, ResultsNamedByWhatTheyAreFor) {
    expect_cases(std::begin(kResultsNamedByWhatTheyAreFor), std::end(kResultsNamedByWhatTheyAreFor));
}

// A question that flies "for" the extreme a kin capability is named for asks that
// one's results ("flying for max climb angle ... what rate of climb"); an effect
// the capability does not model ("in ground effect") and a result stated by the
// words after a value ("for a 10% static margin") leave the question unread.
const Case kExtremesEffectsAndStatedResults[] = {
        {"jet flying for max climb angle: W 200 kN, S 60 m2, h 3000 m, T 50 kN, CD0 0.022, AR 9, e 0.85 -- what rate of "
         "climb does it get at that speed",
         "SOLVED", "skyv_max_climb_angle_jet",
         R"j({"W":"200 kN","S":"60 m2","h":"3000 m","T":"50 kN","CD0":0.022,"AR":9.0,"e":0.85})j", "RC"},
        // (the max ROC written with a hyphen, and the speed it is flown at)
        {"Climb angle at the max-ROC speed for a jet at 3000 m: weight 400 kN, wing 100 m\u00B2, thrust 110 kN, CD0 = "
         "0.019, AR = 9, e = 0.78",
         "SOLVED", "skyv_max_rate_of_climb_jet",
         "{\"W\":\"400 kN\",\"S\":\"100 m\u00B2\",\"h\":\"3000 m\",\"T\":\"110 kN\",\"CD0\":0.019,\"AR\":9.0,\"e\":0.78}",
         "gamma_deg"},
        {"jet W 200 kN, S 60 m2, h 3000 m, T 50 kN, CD0 0.022, AR 9, e 0.85: climb angle at max rate of climb?", "SOLVED",
         "skyv_max_rate_of_climb_jet",
         R"j({"W":"200 kN","S":"60 m2","h":"3000 m","T":"50 kN","CD0":0.022,"AR":9.0,"e":0.85})j", "gamma_deg"},
        {"h_ac=0.24 a_w=5.0 a_t=4.2 St/S=0.18 lt/c=2.8 deps=0.35 h_cg=0.28 eta_t=0.9 static margin?", "SOLVED",
         "skyv_neutral_point",
         R"j({"h_ac":0.24,"a_w":5.0,"a_t":4.2,"St_S":0.18,"lt_c":2.8,"deps":0.35,"h_cg":0.28,"eta_t":0.9})j", "SM"},
};

TEST(ModelAskTable, ExtremesEffectsAndStatedResults) {
    expect_cases(std::begin(kExtremesEffectsAndStatedResults), std::end(kExtremesEffectsAndStatedResults));
    expect_never_solved("What is the induced drag of a wing in ground effect at 2 m height, W 50 kN, S 20 m^2, "
                        "V 60 m/s, AR 8, e 0.85?");
    expect_never_solved("Where must the cg be for a 10% static margin with h_ac 0.25, a_w 4.8, a_t 4.2, St/S 0.2, "
                        "lt/c 3.2, deps 0.35?");
}

// A letter of a written ratio is no article ("A/A* = 4, supersonic branch,
// Mach?"), and a symbol's value may follow "is" ("L/D is 18").
const Case kRatiosAndSymbolsWithIs[] = {
        {"A/A* = 4, supersonic branch, Mach?", "SOLVED", "skyv_mach_from_area_ratio",
         R"j({"ar":4.0,"regime":"supersonic"})j", "M"},
        {"A/A*=1.5 subsonic, mach?", "SOLVED", "skyv_mach_from_area_ratio", R"j({"ar":1.5,"regime":"subsonic"})j", "M"},
        {"We need to cruise 2,500 nmi at 470 kt. L/D is 18 and TSFC 0.58 per hour. Starting cruise weight 170,000 lb. "
         "What fuel mass does it burn?",
         "SOLVED", "skyv_jet_fuel_for_range",
         R"j({"R":"2500 nmi","V":"470 kt","c":"0.58 1/hour","LD":18.0,"W0":"170000 lb"})j", "mf"},
};

TEST(ModelAskTable, RatiosAndSymbolsWithIs) {
    expect_cases(std::begin(kRatiosAndSymbolsWithIs), std::end(kRatiosAndSymbolsWithIs));
}

// Values written close with semicolons keep their units ("W=2400 lb;S=174 ft2");
// a few words after a dash that ends the text ask, as after an arrow, though a
// unit alone after it ("- in knots please") does not.
const Case kSemicolonsAndDashes[] = {
        {"W=2400 lb;S=174 ft2;h=5000 ft;VTD=55 kts;mu=0.3;CL=0.3;CD=0.05 -> landing ground roll ?", "SOLVED",
         "skyv_landing_ground_roll",
         R"j({"W":"2400 lb","S":"174 ft2","h":"5000 ft","VTD":"55 kts","mu":0.3,"CL":0.3,"CD":0.05})j", "s"},
        {"2300 lb, 170 sq ft wing, CL max 1.5 at 5000 ft -- stall speed in knots", "SOLVED", "skyv_stall_speed",
         R"j({"W":"2300 lb","S":"170 sq ft","CLmax":1.5,"h":"5000 ft"})j", "V_stall_kt"},
        {"Stall speed at sea level for 2,550 lb, 174 ft\u00B2 wing, CLmax 1.6 - in knots please", "SOLVED",
         "skyv_stall_speed", "{\"W\":\"2550 lb\",\"S\":\"174 ft\u00B2\",\"CLmax\":1.6,\"h\":\"0 m\"}", "V_stall_kt"},
};

TEST(ModelAskTable, SemicolonsAndDashes) {
    expect_cases(std::begin(kSemicolonsAndDashes), std::end(kSemicolonsAndDashes));
}

// A condition after a verb of coming about ("what climb angle results at the max
// RC speed") is the condition of the asked result; "gravity losses" after the
// asked speed are a condition, not the asked loss; a blade's chord is no rotor
// diameter and a stall speed no lift-off speed.
const Case kConditionsAndOtherQuantities[] = {
        {"jet fastest climb: what climb angle results at the max RC speed? W=60 kN S=22 m2 h=0 T=15 kN CD0=0.021 AR=8 "
         "e=0.8",
         "SOLVED", "skyv_max_rate_of_climb_jet",
         R"j({"W":"60 kN","S":"22 m2","h":"0 m","T":"15 kN","CD0":0.021,"AR":8.0,"e":0.8})j", "gamma_deg"},
        {"vertical burn, isp 300 s, m0 5000 kg, mf 2000 kg, burn time 90 s - speed at burnout after gravity losses?",
         "SOLVED", "skyv_delta_v_gravity_loss", R"j({"Isp":"300 s","m0":"5000 kg","mf":"2000 kg","tb":"90 s"})j", "v_b"},
        {"vertical burn, isp 300 s, m0 5000 kg, mf 2000 kg, burn time 90 s - how big are the gravity losses?", "SOLVED",
         "skyv_delta_v_gravity_loss", R"j({"Isp":"300 s","m0":"5000 kg","mf":"2000 kg","tb":"90 s"})j", "loss"},
};

TEST(ModelAskTable, ConditionsAndOtherQuantities) {
    expect_cases(std::begin(kConditionsAndOtherQuantities), std::end(kConditionsAndOtherQuantities));
    expect_never_solved("ideal hover power of a drone rotor giving 20 N of thrust, air density 1.225 kg/m^3, blade chord 3 cm");
    expect_never_solved("Takeoff ground roll for W 60 kN, S 20 m^2, sea level, thrust 15 kN, mu 0.02, CL 0.8, CD 0.05, "
                        "stall speed 35 m/s?");
}

// A value given twice alike agrees with itself; given twice unlike, it is not read.
TEST(ModelAskTable, ValuesGivenTwice) {
    const Case cases[] = {
            {"NACA 2412 at 4 degrees angle of attack, thin airfoil theory: lift coefficient? (m = 0.02, p = 0.4)",
             "SOLVED", "skyv_naca4_thin_airfoil", R"j({"m":0.02,"p":0.4,"alpha":"4 degrees"})j", "CL"},
            {"A supersonic stream reaches Mach 1.8 after a corner (the turning angle is what I'm after later). What's "
             "the Prandtl-Meyer angle at M = 1.8?",
             "SOLVED", "skyv_prandtl_meyer", R"j({"M":1.8})j", "nu_deg"},
    };
    expect_cases(std::begin(cases), std::end(cases));
    expect_never_solved("NACA 2412 at 4 degrees angle of attack, thin airfoil theory: lift coefficient? (m = 0.03, p = 0.4)");
}

// "in" before a number is a preposition, no inch ("to [-5000, 6000, 0] in 50
// minutes"); a coefficient that heads values of other kinds is the asked result,
// no label of the first of them ("induced drag coefficient: 2400 lb, ..."); a
// coaxial rotor and a cabin altitude are things the capabilities do not model.
TEST(ModelAskTable, PrepositionsHeadingsAndUnmodelledThings) {
    const Case cases[] = {
            {"transfer angle for an orbit from [6878, 0, 0] to [-5000, 6000, 0] in 50 minutes", "SOLVED",
             "skyv_lambert_problem", R"j({"r1":[6878,0,0],"r2":[-5000,6000,0],"tof":"50 minutes"})j", "dtheta_deg"},
            {"induced drag coefficient: 2400 lb, 174 ft^2, 100 kt TAS at 5000 ft, AR 7.4, e 0.75", "SOLVED",
             "skyv_induced_drag", R"j({"W":"2400 lb","S":"174 ft^2","V":"100 kt","h":"5000 ft","AR":7.4,"e":0.75})j",
             "CDi"},
    };
    expect_cases(std::begin(cases), std::end(cases));
    expect_never_solved("hover power of a coaxial rotor pair of 8 m diameter, 25 kN thrust, 1.2 kg/m^3 including the "
                        "interference loss between rotors");
    expect_never_solved("jet range at constant altitude: W0 500 kN, W1 420 kN, S 200 m^2, CL .5, CD .03, TSFC .6 1/h, "
                        "cabin altitude 8000 ft");
}

// A few words after the last comma that name one result whole ask for it, with a
// question mark or without, over the primary result that a value's name opening the text
// seemed to ask; a quantity counted in that the capability does not model
// ("including J3 and drag") leaves the question unread.
TEST(ModelAskTable, ClosingWordsAndQuantitiesCountedIn) {
    const Case cases[] = {
            {"nozzle exit area ratio 2, reservoir 200 kPa, back pressure 150 kPa, Mach just before shock", "SOLVED",
             "skyv_nozzle_normal_shock", R"j({"pc":"200 kPa","pb":"150 kPa","eps":2.0})j", "M1"},
            {"con-di nozzle exit area ratio 2, chamber 200 kPa, back 150 kPa, mach just before the shock?", "SOLVED",
             "skyv_nozzle_normal_shock", R"j({"pc":"200 kPa","pb":"150 kPa","eps":2.0})j", "M1"},
            // (a case after the comma names no result: the primary one)
            {"gravity loss, Isp=220 s, m0=1200 kg, mf=400 kg, tb=40 s, g=9.81 m/s^2, vertical", "SOLVED",
             "skyv_delta_v_gravity_loss",
             R"j({"Isp":"220 s","m0":"1200 kg","mf":"400 kg","tb":"40 s","g":"9.81 m/s^2"})j", "loss"},
    };
    expect_cases(std::begin(cases), std::end(cases));
    expect_never_solved("Including J3 and drag, how much will the node of an 800 km orbit at 45 degrees drift in a year?");
}

// A one-letter symbol keeps its case against its value when the value is placed
// by its kind ("h 20 km" is an altitude, no scale height "H"); a thrust that
// "lapses as sigma^0.7" states a law the capability does not assume.
TEST(ModelAskTable, LetterCaseAndStatedLaws) {
    const Case cases[] = {
            {"m 500 kg CD 1.2 A 1.5 m^2 VE 7 km/s gamma_e 25 deg h 20 km deceleration in g", "SOLVED",
             "skyv_ballistic_entry_velocity",
             R"j({"m":"500 kg","CD":1.2,"A":"1.5 m^2","VE":"7 km/s","gamma_e":"25 deg","h":"20 km"})j", "n"},
    };
    expect_cases(std::begin(cases), std::end(cases));
    expect_never_solved("Absolute ceiling of a jet whose thrust lapses as sigma^0.7, W 150 kN, S 50 m^2, T0 45 kN, "
                        "CD0 0.02, AR 8, e 0.8?");
}

// Friction, heat or a boundary layer in a flow the capability takes as isentropic,
// and a state of the flow it has no word for, are cases it does not model.
TEST(ModelAskTable, NonIsentropicCases) {
    expect_never_solved("What area ratio A/A* is needed for Mach 3 in a two-dimensional nozzle with boundary layer "
                        "growth taken into account?");
    expect_never_solved("What is the area ratio of a nozzle that gives Mach 2 in a flow with heat addition and friction?");
    // nor does any capability model where a boundary layer turns turbulent
    expect_never_solved("What's the Reynolds number at which the boundary layer on my wing becomes turbulent at 60 m/s, "
                        "2000 m, chord 1.4 m?");
}
